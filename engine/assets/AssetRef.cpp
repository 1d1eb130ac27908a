/*
 * Turns an asset's JSON reference into a shared pointer, checking the form here and leaving the
 * loading to the context.
 */
#include "engine/assets/AssetRef.h"

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"

namespace engine::detail {

template <class T>
std::shared_ptr<T> LoadAssetRef(JsonValue j, LoadContext& c) {
  if (j.IsNull()) return nullptr;
  // A second key beside "asset" leaves this empty, so it is refused below.
  JsonValue asset = j.IsObject() && j.KeyCount() == 1 ? j.Find("asset") : JsonValue();
  if (!asset || !asset.IsString()) c.Fail(std::string("a ") + T::kKind + " reference: {\"asset\": \"Path/Name\"} or null");
  // The cast is unchecked: the object must be of the type passed as typeid(T).
  return std::static_pointer_cast<T>(c.LoadAsset(typeid(T), asset.GetString()));
}

// The template's body is visible only here, so each type kIsAsset accepts needs its instantiation
// to link.
template std::shared_ptr<Material> LoadAssetRef<Material>(JsonValue, LoadContext&);
template std::shared_ptr<Texture> LoadAssetRef<Texture>(JsonValue, LoadContext&);
template std::shared_ptr<Mesh> LoadAssetRef<Mesh>(JsonValue, LoadContext&);

}  // namespace engine::detail
