#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::Declare(Describe<Image>& d) {
  d.Name("Image").Field("color", &Image::color).Field("filled", &Image::filled).Field("fillAmount", &Image::fillAmount_);
}

void Image::SetFillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

}  // namespace engine
