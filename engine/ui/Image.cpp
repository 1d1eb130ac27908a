#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::Declare(Describe<Image>& d) {
  d.Name("Image")
      .Field("color", &Image::color)
      .Field("texture", &Image::texture)
      .Field("filled", &Image::filled)
      .Field("fillAmount", &Image::fillAmount_)
      .Field("raycastTarget", &Image::raycastTarget)
      .Method("SetFillAmount", &Image::SetFillAmount);
}

void Image::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

// Content writes the field directly; the same range holds for it.
void Image::OnFieldsApplied() { SetFillAmount(fillAmount_); }

}  // namespace engine
