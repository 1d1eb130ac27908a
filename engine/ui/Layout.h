#pragma once
// Interface layout: where each element of a canvas sits, on the canvas and on
// the screen, and the order elements are drawn in.
//
// Draw order is tree order: a parent before its children, children in sibling
// order, so later siblings and deeper children lie over earlier ones. Root
// canvases draw in ascending sorting order, then in scene order. Screen
// rectangles are in pixels, origin at the bottom left, y up.

#include <functional>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class Scene;

// An element's place in its canvas: a point p of its own rectangle `local`
// (relative to its pivot) lies at origin + scale * p in canvas units.
struct ElementFrame {
  Vec2 origin{0, 0};
  Vec2 scale{1, 1};
  Rect local;

  // Return the element's rectangle in canvas units.
  Rect InCanvas() const;
  // Return the frame of a child laid out in this one (RectTransform or, without one, filling this rectangle).
  ElementFrame Child(const Object& child) const;
};

// Return the outermost canvas the object is on or under, or absent.
Handle<Canvas> CanvasOf(const Object& o);
// Return the object's frame in its canvas; outside any canvas it is laid out in an empty parent rectangle.
ElementFrame FrameOf(const Object& o);
// Return the object's rectangle on screen in pixels; raises the engine error when it is under no canvas.
Rect ScreenRect(const Object& o);
// Return the scene's enabled root canvases on active objects, in draw order.
std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
// Call fn for every active object of the canvas's tree (the canvas's own object first), in draw order.
void ForEachElement(const Canvas& canvas, const std::function<void(Object&, const ElementFrame&)>& fn);

}  // namespace engine
