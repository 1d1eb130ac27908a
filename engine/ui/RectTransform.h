#pragma once
// The placement of an interface element inside its parent's rectangle:
// anchors, pivot, anchored position (x, y, and z taken from the local
// position) and size.
//
// The anchors are fractions of the parent's rectangle; where they coincide the
// element's size is sizeDelta, where they differ it stretches with the parent
// and sizeDelta is added. The anchored position is the pivot's offset from the
// anchor point (the anchors blended by the pivot). The object's local scale
// scales the element about its pivot; its local position's x and y and its
// rotation play no part in interface layout. See engine/ui/Layout.h for screen
// rectangles.

#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace engine {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
  Vec2 anchoredPosition{0, 0};

  static void Declare(Describe<RectTransform>& d);

  // Return the anchored position with z from the object's local position.
  Vec3 AnchoredPosition3D() const;
  // Set the anchored position; z goes to the object's local position.
  void SetAnchoredPosition3D(Vec3 p);

  // Return the element's own rectangle in canvas units, relative to its pivot
  // (x = -pivot.x * width), before scaling: rect().width is its width.
  Rect rect() const;
};

}  // namespace engine
