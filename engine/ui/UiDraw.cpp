#include "engine/ui/UiDraw.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"

namespace engine {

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
    ForEachElement(*canvas, [&](Object& o, const ElementFrame& f) {
      Rect r = f.InCanvas();
      Rect screen{r.x * k, r.y * k, r.width * k, r.height * k};
      for (const Image* img : o.GetComponents<Image>()) {
        if (!img->Enabled()) continue;
        UiDrawItem& it = draw.items.emplace_back();
        it.kind = UiDrawItem::Kind::Image;
        it.object = &o;
        it.screen = screen;
        it.color = img->color;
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
        it.color = txt->color;
        it.text = txt->text;
        it.fontPixels = static_cast<float>(txt->fontSize) * k * std::fabs(f.scale.y);
        it.alignment = txt->alignment;
        it.verticalOverflow = txt->verticalOverflow;
      }
    });
  }
  return out;
}

}  // namespace engine
