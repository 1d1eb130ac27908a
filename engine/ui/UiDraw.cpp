/*
 * Flattens the scene's canvases into lists of images and texts to draw. Each canvas is walked
 * parents first; an element's frame is scaled to pixels, then resized and tinted by a touched
 * button on it or above it, and its enabled widgets are copied into items.
 */
#include "engine/ui/UiDraw.h"

#include <cmath>
#include <unordered_map>

#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"

namespace engine {

// A filled image 200 pixels wide with fillAmount 0.25 shows its left 50.
Rect UiDrawItem::Visible() const {
  if (kind != Kind::Image || !filled) return screen;
  return {screen.x, screen.y, screen.width * fillAmount, screen.height};
}

std::vector<UiCanvasDraw> CollectInterfaceDraw(const Scene& scene) {
  std::vector<UiCanvasDraw> out;
  for (const Canvas* canvas : CanvasesInDrawOrder(scene)) {
    UiCanvasDraw& draw = out.emplace_back();
    draw.canvas = canvas;
    draw.scale = canvas->ScaleFactor();
    const float k = draw.scale;
    // A touched button draws its tree tinted and scaled about its centre (Button.h).
    struct Press {
      const Button* button;
      Vec2 centre;
      float scale;
    };
    // Filled during the walk: a parent is visited before its children, so a button's entry is
    // there when they look for it.
    std::unordered_map<const Object*, Press> presses;
    const double now = Time::Now();
    ForEachElement(*canvas, [&](Object& o, const ElementFrame& f) {
      Rect r = f.InCanvas();
      Rect screen{r.x * k, r.y * k, r.width * k, r.height * k};
      const Press* press = nullptr;
      if (auto b = o.GetComponent<Button>(); b && b->Enabled()) {
        const float s = b->PressScale(now);
        // Either condition is enough: a held button at scale 1 still tints, and a scale other than
        // 1 applies even when nothing is held.
        if (s != 1 || b->Held())
          press = &(presses[&o] = {b.Get(), {screen.x + screen.width / 2, screen.y + screen.height / 2}, s});
      }
      // Without an entry of its own, an element takes that of its nearest touched ancestor.
      for (const Object* p = o.Parent(); !press && !presses.empty() && p; p = p->Parent())
        if (auto it = presses.find(p); it != presses.end()) press = &it->second;
      float fontScale = 1;
      if (press) {
        // The corner moves toward the centre as the size shrinks: centre 100, x 60 and scale 0.9
        // give 64.
        screen = {press->centre.x + (screen.x - press->centre.x) * press->scale,
                  press->centre.y + (screen.y - press->centre.y) * press->scale, screen.width * press->scale,
                  screen.height * press->scale};
        fontScale = press->scale;
      }
      const auto tint = [&](Color c) { return press ? press->button->Tint(c) : c; };
      for (const Image* img : o.GetComponents<Image>()) {
        if (!img->Enabled()) continue;
        UiDrawItem& it = draw.items.emplace_back();
        it.kind = UiDrawItem::Kind::Image;
        it.object = &o;
        it.screen = screen;
        it.color = tint(img->color);
        it.texture = img->texture;
        it.filled = img->filled;
        it.fillAmount = img->FillAmount();
      }
      for (const Text* txt : o.GetComponents<Text>()) {
        if (!txt->Enabled()) continue;
        UiDrawItem& it = draw.items.emplace_back();
        it.kind = UiDrawItem::Kind::Text;
        it.object = &o;
        it.screen = screen;
        it.color = tint(txt->color);
        it.text = txt->text;
        // A mirrored element has a negative scale, hence fabs. Size 14 at k 2 and element scale
        // 1.5 gives 42 pixels, before any press scale.
        it.fontPixels = static_cast<float>(txt->fontSize) * k * std::fabs(f.scale.y) * fontScale;
        it.alignment = txt->alignment;
        it.verticalOverflow = txt->verticalOverflow;
      }
    });
  }
  return out;
}

}  // namespace engine
