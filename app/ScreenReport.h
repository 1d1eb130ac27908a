#pragma once
// What a player sees on the interface: every visible text with its content
// and every visible button, each with its screen rectangle. The headless
// runner writes it as a `screen` event so tools can check the interface
// without pixels.

#include <nlohmann/json.hpp>

#include "app/ScreenFrame.h"
#include "engine/world/World.h"

namespace salon::app {

// Return the screen of the world's active scene: {"texts": [...], "buttons": [...],
// "screen": [width, height], "view": [x, y, width, height]}, each entry with
// "path" and "rect" ([x, y, width, height] in pixels of the whole screen,
// origin bottom left). The game lies in `view`, its frame (the whole screen by default).
nlohmann::json ScreenReport(engine::World& world, const ScreenFrame& frame);
nlohmann::json ScreenReport(engine::World& world);

// Write the `screen` event of the active scene.
void EmitScreen(engine::World& world, const ScreenFrame& frame);
void EmitScreen(engine::World& world);

}  // namespace salon::app
