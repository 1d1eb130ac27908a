#include "engine/ui/Layout.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// The canvas's own rectangle is the screen, in canvas units, corner at the origin.
ElementFrame CanvasFrame(const Canvas& c) {
  Vec2 size = c.Size();
  return {{0, 0}, {1, 1}, {0, 0, size.x, size.y}};
}

Canvas* CanvasOn(const Object& o) { return o.GetComponent<Canvas>().Get(); }

// Return where the canvas's object lies in its scene's tree order (sibling
// indices from the root), when the scene's walk of CanvasesInDrawOrder would
// reach it and keep it: every object from the root down active, no canvas on
// an ancestor (canvases further down belong to the outer one, enabled or not),
// the object's first canvas, and enabled.
std::optional<std::vector<int>> DrawnAt(const Canvas& c, const Scene& scene) {
  const Object& o = c.GetObject();
  if (o.GetScene() != &scene || !o.ActiveInHierarchy() || CanvasOn(o) != &c || !c.Enabled()) return std::nullopt;
  std::vector<int> at;
  for (const Object* p = &o; p; p = p->Parent()) {
    if (p != &o && (!p->ActiveInHierarchy() || CanvasOn(*p))) return std::nullopt;
    at.push_back(p->SiblingIndex());
  }
  std::reverse(at.begin(), at.end());
  return at;
}

void Walk(Object& o, const ElementFrame& f, const std::function<void(Object&, const ElementFrame&)>& fn) {
  fn(o, f);
  for (int i = 0; i < o.ChildCount(); ++i) {
    Object& child = o.GetChild(i);
    if (child.ActiveInHierarchy()) Walk(child, f.Child(child), fn);
  }
}

}  // namespace

Rect ElementFrame::InCanvas() const { return Rect::FromCorners(origin + scale * local.Min(), origin + scale * local.Max()); }

ElementFrame ElementFrame::Child(const Object& child) const {
  ElementFrame f;
  if (auto rt = child.GetComponent<RectTransform>()) {
    Vec2 amin = local.Min() + local.Size() * rt->anchorMin;
    Vec2 amax = local.Min() + local.Size() * rt->anchorMax;
    Vec2 size = amax - amin + rt->sizeDelta;
    Vec2 pivotAt = amin + (amax - amin) * rt->pivot + rt->AnchoredPosition();
    f.local = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
    f.origin = origin + scale * pivotAt;
  } else {
    // A plain object (a grouping node) fills its parent's rectangle.
    f.local = local;
    f.origin = origin;
  }
  Vec3 s = child.LocalScale();
  f.scale = scale * Vec2(s.x, s.y);
  return f;
}

Handle<Canvas> CanvasOf(const Object& o) {
  Canvas* outer = nullptr;
  for (const Object* p = &o; p; p = p->Parent())
    if (Canvas* c = CanvasOn(*p)) outer = c;
  return Handle<Canvas>(outer);
}

ElementFrame FrameOf(const Object& o) {
  std::vector<const Object*> chain;
  const Canvas* canvas = nullptr;
  size_t canvasAt = 0;
  for (const Object* p = &o; p; p = p->Parent()) {
    chain.push_back(p);
    if (const Canvas* c = CanvasOn(*p)) {
      canvas = c;
      canvasAt = chain.size() - 1;
    }
  }
  ElementFrame f;
  size_t top = chain.size();
  if (canvas) {
    f = CanvasFrame(*canvas);
    top = canvasAt;
  }
  for (size_t i = top; i-- > 0;) f = f.Child(*chain[i]);
  return f;
}

Rect ScreenRect(const Object& o) {
  Canvas* canvas = CanvasOf(o).Get();
  if (!canvas) throw Error(o.Path() + " is not an interface element: it is under no canvas");
  Rect r = FrameOf(o).InCanvas();
  float k = canvas->ScaleFactor();
  return {r.x * k, r.y * k, r.width * k, r.height * k};
}

std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene) {
  // The few canvases that exist, not every object of the scene: tree order
  // is the order of their places, then sorting orders sort them stably.
  std::vector<std::pair<std::vector<int>, Canvas*>> drawn;
  for (Canvas* c : Canvas::All())
    if (auto at = DrawnAt(*c, scene)) drawn.emplace_back(std::move(*at), c);
  std::sort(drawn.begin(), drawn.end(), [](const auto& a, const auto& b) {
    if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
    return a.first < b.first;
  });
  std::vector<Canvas*> out;
  out.reserve(drawn.size());
  for (const auto& d : drawn) out.push_back(d.second);
  return out;
}

void ForEachElement(const Canvas& canvas, const std::function<void(Object&, const ElementFrame&)>& fn) {
  Object& root = canvas.GetObject();
  if (root.ActiveInHierarchy()) Walk(root, CanvasFrame(canvas), fn);
}

}  // namespace engine
