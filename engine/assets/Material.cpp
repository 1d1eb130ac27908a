/*
 * Stores textures by property name, erasing the entry when given null so that HasTexture need only
 * look for the key.
 */
#include "engine/assets/Material.h"

namespace engine {

Material::Material(std::string name) : name_(std::move(name)) {}

void Material::SetTexture(const std::string& property, std::shared_ptr<Texture> t) {
  if (t) textures_[property] = std::move(t);
  else textures_.erase(property);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> Material::Instance() const {
  // Copies the map but not the textures, which both materials then share.
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  m->assetPath_.clear();  // a copy is no longer the file's material
  return m;
}

}  // namespace engine
