#pragma once
// Resource folders, for game code: assets under the content root's
// Resources/ folder, by path without extension, from the current world's
// asset cache (loaded once, then shared for the whole run).
//
//   auto hair = engine::Resources::Load<engine::Material>("HairMaterial");
//   auto cuts = engine::Resources::LoadAll<engine::Object>("HairBoy");      // templates
//   auto heads = engine::Resources::LoadAll<engine::Texture>("MaleTextureHead");
//
// A missing asset or folder raises the engine error (AssetPathError).

#include <string>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/AssetCache.h"
#include "engine/runtime/Services.h"

namespace engine {

class Resources {
 public:
  // The folder under the content root that resource paths start in.
  static constexpr const char* kFolder = "Resources";

  // Return the asset of type T at a resource path (Object: a template).
  template <class T>
  static AssetCache::Ref<T> Load(const std::string& path) {
    return Cache().Load<T>(std::string(kFolder) + "/" + path);
  }
  // Return every asset of type T directly in a resource folder ("" is Resources/ itself), in file-name order.
  template <class T>
  static std::vector<AssetCache::Ref<T>> LoadAll(const std::string& folder) {
    return Cache().LoadAll<T>(folder.empty() ? std::string(kFolder) : std::string(kFolder) + "/" + folder);
  }

 private:
  static AssetCache& Cache() { return Services::Current().Service<AssetCache>(); }
};

}  // namespace engine
