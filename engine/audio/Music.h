#pragma once
// Music: plays its cue as the music while its object is active. The music
// outlives the scene, so a scene that loads again with the same cue does not
// restart it.

#include <string>

#include "engine/behaviour/Behaviour.h"

namespace engine {

class Music : public Behaviour {
 public:
  std::string cue = "music";

  static void Declare(Describe<Music>& d);
  // Start the music (nothing if it already plays).
  void OnEnable() override;
};

}  // namespace engine
