#pragma once
// Registration of every component type of the game, so content can name them.

namespace salon {

// Make the game's component types findable by their registered names.
void RegisterGameTypes();

}  // namespace salon
