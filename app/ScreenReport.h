#pragma once
// What a player sees on the interface: every visible text with its content
// and every visible button, each with its screen rectangle. The headless
// runner writes it as a `screen` event so tools can check the interface
// without pixels.

#include <nlohmann/json.hpp>

#include "engine/world/World.h"

namespace salon::app {

// Return the screen of the world's active scene: {"texts": [...], "buttons": [...]},
// each entry with "path" and "rect" ([x, y, width, height] in pixels, origin bottom left).
nlohmann::json ScreenReport(engine::World& world);

// Write the `screen` event of the active scene.
void EmitScreen(engine::World& world);

}  // namespace salon::app
