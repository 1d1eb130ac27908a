#pragma once
// Hands the face events of a figure's animation clips ("Eyes", "Bave") on to
// the figure's face animation. Clip events reach only the animator's own
// object, the figure's root, while the face animation sits on the body object
// with the skinned mesh; this component sits beside the animator and passes
// each event down. A figure without a face animation below its root ignores
// them.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class FaceRelay : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<FaceRelay>& d);

  // Start a blink (then a drool) on the figure's face.
  void Eyes() { Pass("Eyes"); }
  // Start a drool on the figure's face.
  void Bave() { Pass("Bave"); }

 private:
  void Pass(const char* operation);
};

}  // namespace salon
