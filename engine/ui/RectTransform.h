#pragma once
// The placement of an interface element inside its parent's rectangle:
// anchors, pivot, anchored position and size. The anchored position is the
// object's local position: x and y place the element, z is kept as the local
// position's z. Moving an element is writing its local position (game code,
// tweens and animation clips alike); the anchored position is the same value.
//
// The anchors are fractions of the parent's rectangle; where they coincide the
// element's size is sizeDelta, where they differ it stretches with the parent
// and sizeDelta is added. The anchored position is the pivot's offset from the
// anchor point (the anchors blended by the pivot). The object's local scale
// scales the element about its pivot; its rotation plays no part in
// interface layout. See engine/ui/Layout.h for screen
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

  static void Declare(Describe<RectTransform>& d);

  // Return the anchored position: the local position's x and y.
  Vec2 AnchoredPosition() const;
  // Set the anchored position: the local position's x and y (z stays).
  void SetAnchoredPosition(Vec2 p);
  // Return the anchored position with z: the local position.
  Vec3 AnchoredPosition3D() const;
  // Set the anchored position with z: the local position.
  void SetAnchoredPosition3D(Vec3 p);

  // Return the element's own rectangle in canvas units, relative to its pivot
  // (x = -pivot.x * width), before scaling: rect().width is its width.
  Rect rect() const;
};

}  // namespace engine
