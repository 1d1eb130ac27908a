#include "engine/ui/RectTransform.h"

#include "engine/ui/Layout.h"

namespace engine {

void RectTransform::Declare(Describe<RectTransform>& d) {
  d.Name("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("anchoredPosition", &RectTransform::anchoredPosition);
}

Vec3 RectTransform::AnchoredPosition3D() const {
  return {anchoredPosition.x, anchoredPosition.y, GetObject().LocalPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vec3 p) {
  anchoredPosition = {p.x, p.y};
  Vec3 lp = GetObject().LocalPosition();
  GetObject().SetLocalPosition({lp.x, lp.y, p.z});
}

Rect RectTransform::rect() const { return FrameOf(GetObject()).local; }

}  // namespace engine
