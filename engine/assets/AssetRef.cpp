#include "engine/assets/AssetRef.h"

#include "engine/assets/AssetCache.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/FileContext.h"

namespace engine::detail {

template <class T>
std::shared_ptr<T> LoadAssetRef(const nlohmann::json& j, LoadContext& c) {
  if (j.is_null()) return nullptr;
  const std::string shape = std::string(AssetCache::KindName<T>()) + " reference: {\"asset\": \"Path/Name\"} or null";
  if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) c.Fail(shape);
  AssetCache* assets = c.Assets();
  if (!assets) c.Fail("no asset reference: this file cannot load assets");
  const std::string path = j["asset"].get<std::string>();
  c.Push("asset");
  std::shared_ptr<T> out;
  if (auto* fc = dynamic_cast<FileContext*>(&c)) {
    out = fc->FollowAsset(path, [&] { return assets->Load<T>(path); });
  } else {
    try {
      out = assets->Load<T>(path);
    } catch (const AssetPathError& e) {
      c.Fail(e.Expected());
    }
  }
  c.Pop();
  return out;
}

template std::shared_ptr<Material> LoadAssetRef<Material>(const nlohmann::json&, LoadContext&);
template std::shared_ptr<Texture> LoadAssetRef<Texture>(const nlohmann::json&, LoadContext&);
template std::shared_ptr<Mesh> LoadAssetRef<Mesh>(const nlohmann::json&, LoadContext&);

}  // namespace engine::detail
