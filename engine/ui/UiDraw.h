#pragma once
// What the interface shows, for a front end to draw: for each canvas, in
// draw order, its images and texts with their screen rectangles (pixels,
// origin bottom left, y up). Hidden elements and disabled widgets or canvases
// are left out. An object with both an image and a text gives the image first.

#include <memory>
#include <string>

#include "engine/assets/Texture.h"
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"

namespace engine {

class Canvas;
class Object;
class Scene;

struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Object* object = nullptr;  // for the inspector; valid until the scene changes
  Rect screen;                     // the whole element
  Color color;

  // Images.
  std::shared_ptr<Texture> texture;  // none for a plain colour
  bool filled = false;
  float fillAmount = 1;

  // Texts.
  std::string text;
  float fontPixels = 0;  // font size on screen
  TextAnchor alignment = TextAnchor::UpperLeft;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

  // Return the part to draw: for a filled image the left fillAmount of the rectangle.
  Rect Visible() const;
};

struct UiCanvasDraw {
  const Canvas* canvas = nullptr;
  float scale = 1;  // canvas units to pixels
  std::vector<UiDrawItem> items;
};

// Return what the scene's interface shows, canvas by canvas, in draw order.
std::vector<UiCanvasDraw> CollectInterfaceDraw(const Scene& scene);

}  // namespace engine
