#pragma once
// Registration of every component type of the game, folder by folder.

namespace salon {

// Make the game's component types findable by their registered names.
void RegisterGameTypes();

}  // namespace salon
