#pragma once
// On each finished hairstyle of a girl: for each of the four long strands,
// the 1-based number of the segment at which the axe cut is right.

#include <vector>

#include "engine/scene/Component.h"

namespace salon {

class CutAxeTarget : public engine::Component {
 public:
  int line1 = 0;
  int line2 = 0;
  int line3 = 0;
  int line4 = 0;

  static void Declare(engine::Describe<CutAxeTarget>& d) {
    d.Name("CutAxeTarget")
        .Field("line1", &CutAxeTarget::line1)
        .Field("line2", &CutAxeTarget::line2)
        .Field("line3", &CutAxeTarget::line3)
        .Field("line4", &CutAxeTarget::line4);
  }
  // Return a new array of the four line values.
  std::vector<int> getLines() const { return {line1, line2, line3, line4}; }
};

}  // namespace salon
