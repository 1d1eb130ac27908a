/*
 * Exposes an element's placement to content and code. The position is read and written straight
 * through the object's local position, so there is no second copy to keep in step.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Layout.h"

namespace engine {

void RectTransform::Declare(Describe<RectTransform>& d) {
  d.Name("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Property<&RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition>("anchoredPosition");
}

Vec2 RectTransform::AnchoredPosition() const {
  const Vec3 lp = GetObject().LocalPosition();
  return {lp.x, lp.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  const Vec3 lp = GetObject().LocalPosition();
  GetObject().SetLocalPosition({p.x, p.y, lp.z});
}

Vec3 RectTransform::AnchoredPosition3D() const { return GetObject().LocalPosition(); }

void RectTransform::SetAnchoredPosition3D(Vec3 p) { GetObject().SetLocalPosition(p); }

// Laid out anew on each call, down from the outermost canvas, so a stretched element follows its
// parent's current size.
Rect RectTransform::rect() const { return FrameOf(GetObject()).local; }

}  // namespace engine
