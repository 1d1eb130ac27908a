#pragma once
// An interface image: a rectangle drawn in a colour, optionally textured; a
// filled image (a bar) shows only the part given by its fill amount, growing
// from the left edge. Images take taps by default (raycastTarget), so they
// block the elements under them.

#include <string>

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Texture.h"
#include "engine/behaviour/Behaviour.h"

namespace engine {

class Image : public Behaviour {
 public:
  Color color = Color::White();
  // The texture; none draws the plain colour.
  std::shared_ptr<Texture> texture;
  bool filled = false;
  // Whether the image takes the pointer (and hides what lies under it).
  bool raycastTarget = true;

  static void Declare(Describe<Image>& d);

  // Return the fill amount, in [0, 1].
  float FillAmount() const { return fillAmount_; }
  // Set the fill amount, clamped to [0, 1].
  void SetFillAmount(float f);

  // Clamp a loaded fill amount.
  void OnFieldsApplied() override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
