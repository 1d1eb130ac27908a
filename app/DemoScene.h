#pragma once
// A small scene built in code: spinners and movers driven by frame tasks, so
// the runner shows the engine working before content files exist.

#include "engine/scene/Scene.h"

namespace salon::app {

// Fill `scene` with the demo objects.
void BuildDemoScene(engine::Scene& scene);

}  // namespace salon::app
