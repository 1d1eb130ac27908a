#include "engine/world/Content.h"

#include "engine/content/AssetCache.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/ScenePrep.h"

namespace engine {

SceneBuilder SceneFileBuilder(const std::string& path) {
  return [path](Scene& scene) { LoadSceneFile(scene, path, World::Current().Service<AssetCache>()); };
}

void UseContent(World& world, const std::filesystem::path& root) {
  world.Service<AssetCache>().SetRoot(root);
  // Entries without a file are scenes built in code (World::RegisterScene).
  world.SetSceneSource([](const SceneEntry& e) -> SceneBuilder {
    if (e.file.empty()) return {};
    return SceneFileBuilder(e.file);
  });
  // A scene file asked for while the game runs reads its content ahead, a share a frame.
  world.SetScenePreparer([](const SceneEntry& e) -> World::ScenePrepStep {
    if (e.file.empty()) return {};
    auto prep = std::make_shared<ScenePrep>(World::Current().Service<AssetCache>(), e.file);
    return [prep] { return prep->Step(); };
  });
}

}  // namespace engine
