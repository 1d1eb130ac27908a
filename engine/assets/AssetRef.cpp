/*
 * Loads a shared asset from its JSON reference through the context, with the template instantiated
 * here for the asset types whose full definitions it needs.
 */
#include "engine/assets/AssetRef.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"

namespace engine::detail {

template <class T>
std::shared_ptr<T> LoadAssetRef(const nlohmann::json& j, LoadContext& c) {
  if (j.is_null()) return nullptr;
  const std::string shape = std::string("a ") + T::kKind + " reference: {\"asset\": \"Path/Name\"} or null";
  if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string()) c.Fail(shape);
  // The cast is unchecked: LoadAsset must return an object of the type passed as typeid(T).
  return std::static_pointer_cast<T>(c.LoadAsset(typeid(T), j["asset"].get<std::string>()));
}

template std::shared_ptr<Material> LoadAssetRef<Material>(const nlohmann::json&, LoadContext&);
template std::shared_ptr<Texture> LoadAssetRef<Texture>(const nlohmann::json&, LoadContext&);
template std::shared_ptr<Mesh> LoadAssetRef<Mesh>(const nlohmann::json&, LoadContext&);

}  // namespace engine::detail
