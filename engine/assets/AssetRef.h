#pragma once
// Field traits of asset references (materials, textures, meshes): a field of
// type std::shared_ptr<T> is written {"asset": "Resources/Path"} or null,
// loads through the asset cache of the file being read, and copies as the same
// shared asset (instantiation never copies an asset).

#include <memory>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/reflect/FieldTraits.h"

namespace engine {

class Material;
class Texture;
class Mesh;

namespace detail {
// Read {"asset": path} or null and load the asset of type T through the context.
template <class T>
std::shared_ptr<T> LoadAssetRef(JsonValue j, LoadContext& c);
template <class T>
constexpr bool kIsAsset = std::is_same_v<T, Material> || std::is_same_v<T, Texture> || std::is_same_v<T, Mesh>;
}  // namespace detail

template <class T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<detail::kIsAsset<T>>> {
  static std::string Kind() { return T::kKind; }
  static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, const Remap&) { d = s; }
  static nlohmann::json Save(const std::shared_ptr<T>& v) {
    if (!v) return nullptr;
    if (v->AssetPath().empty()) return {{"name", v->Name()}};
    return {{"asset", v->AssetPath()}};
  }
  static void Load(std::shared_ptr<T>& v, JsonValue j, LoadContext& c) { v = detail::LoadAssetRef<T>(j, c); }
};

}  // namespace engine
