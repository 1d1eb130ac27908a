#pragma once
// Running a world from a content tree: its assets load from the tree's root
// and the build-list entries that name a file are built from their scene file.
//
//   engine::World world(engine::LoadProject(root));
//   engine::UseContent(world, root);
//   world.LoadSceneNow(0);

#include <filesystem>
#include <string>

#include "engine/world/World.h"

namespace engine {

// Load assets from `root` and build build-list scenes from their files.
void UseContent(World& world, const std::filesystem::path& root);
// Return a builder of the scene file at a content path (for World::LoadSceneNow and RegisterScene).
SceneBuilder SceneFileBuilder(const std::string& path);

}  // namespace engine
