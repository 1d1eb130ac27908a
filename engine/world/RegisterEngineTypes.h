#pragma once
// The one place that registers every engine component type, so content files
// can name them. The runner and the tests call it once at start-up.

namespace engine {

// Make every engine component type findable by its registered name.
void RegisterEngineTypes();

}  // namespace engine
