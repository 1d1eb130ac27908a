/*
 * Walks the active scene's canvases in draw order and turns enabled texts and buttons that have a
 * size on screen into JSON, which EmitScreen sends out as a `screen` event. Rectangles are taken
 * relative to the game's frame and shifted to whole-screen pixels on the way out. The overloads
 * without a frame use the engine's screen size as both screen and frame, so nothing shifts.
 */
#include "app/ScreenReport.h"

#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace salon::app {

namespace {
nlohmann::json RectJson(const engine::Rect& r, const ScreenFrame& f) {
  // On a 1920x1080 screen FitPortrait gives a frame 608 wide at x = 656, so an element at x = 10
  // is reported at 666; width and height stay as they are.
  return {r.x + static_cast<float>(f.x), r.y + static_cast<float>(f.y), r.width, r.height};
}

// A text or button counts as seen only when its own object is shown at a size.
bool Visible(const engine::Rect& r) { return r.width > 0 && r.height > 0; }
}  // namespace

nlohmann::json ScreenReport(engine::World& world) {
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  return ScreenReport(world, ScreenFrame{w, h, 0, 0, w, h});
}

nlohmann::json ScreenReport(engine::World& world, const ScreenFrame& frame) {
  nlohmann::json texts = nlohmann::json::array();
  nlohmann::json buttons = nlohmann::json::array();
  for (engine::Canvas* canvas : engine::CanvasesInDrawOrder(world.ActiveScene())) {
    engine::ForEachElement(*canvas, [&](engine::Object& o, const engine::ElementFrame&) {
      auto text = o.GetComponent<engine::Text>();
      auto button = o.GetComponent<engine::Button>();
      // An object carrying both components lands in both lists; a disabled component counts as
      // absent.
      if (!(text && text->Enabled()) && !(button && button->Enabled())) return;
      const engine::Rect r = engine::ScreenRect(o);
      if (!Visible(r)) return;
      if (text && text->Enabled()) texts.push_back({{"path", o.Path()}, {"text", text->text}, {"rect", RectJson(r, frame)}});
      if (button && button->Enabled())
        buttons.push_back({{"path", o.Path()}, {"interactable", button->IsClickable()}, {"rect", RectJson(r, frame)}});
    });
  }
  return {{"texts", texts},
          {"buttons", buttons},
          {"screen", {frame.screenWidth, frame.screenHeight}},
          {"view", {frame.x, frame.y, frame.width, frame.height}}};
}

void EmitScreen(engine::World& world, const ScreenFrame& frame) {
  engine::Events::Emit("screen", ScreenReport(world, frame));
}
void EmitScreen(engine::World& world) { engine::Events::Emit("screen", ScreenReport(world)); }

}  // namespace salon::app
