#pragma once
// People: the customer figure of the single-controller salon. The first time
// the figure is active it puts a random cut (side and top hair) in a random
// colour on the head, and chooses what the customer wants: another cut's top
// hair in another colour. The single controller reads the three fields.

#include <array>

#include "engine/behaviour/Behaviour.h"

namespace salon {

class People : public engine::Behaviour {
 public:
  // Resource folders: hair templates (sides first, then tops) and hair materials.
  static constexpr const char* kHairs = "Hairs";
  static constexpr const char* kMaterialsHairs = "MaterialsHairs";
  // Names of the current hair's instances under the head.
  static constexpr const char* kHairCote = "HairCote";
  static constexpr const char* kHairTop = "HairTop";

  engine::Handle<engine::Object> hairDirectory;               // the head the current hair goes under
  std::array<engine::Handle<engine::Object>, 2> hairPreview;  // the wanted hair: none, then a top-hair template
  int goodCut = 0;                                            // 1-based number of the wanted cut

  static void Declare(engine::Describe<People>& d);

  // Dress the head and choose the wanted cut and colour (once, on first activation).
  void Awake() override;

  // Return whether a material name is one the wanted colour never takes.
  static bool IsPlainColour(const std::string& materialName);
};

}  // namespace salon
