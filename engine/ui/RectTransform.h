#pragma once
// The placement of an interface element inside its parent's rectangle:
// anchors, pivot, anchored position (x, y, and z taken from the local
// position) and size.

#include "engine/scene/Object.h"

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
};

}  // namespace engine
