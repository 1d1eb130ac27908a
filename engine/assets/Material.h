#pragma once
// A material: a name, a colour and textures by property name ("_MainTex" is
// the main texture). Materials are shared: every renderer that holds one sees
// a change made to it. A renderer's own copy is made with Instance().

#include <map>
#include <memory>
#include <string>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Texture.h"
#include "engine/math/Math.h"

namespace engine {

class Material {
 public:
  static constexpr const char* kKind = "material";
  static constexpr const char* kMainTex = "_MainTex";

  Color color = Color::White();

  explicit Material(std::string name = "");

  // Return the name.
  const std::string& Name() const { return name_; }
  // Rename the material.
  void SetName(std::string n) { name_ = std::move(n); }
  // Return the content path it was loaded from ("" for copies and materials made in code).
  const std::string& AssetPath() const { return assetPath_; }
  // Set the colour.
  void SetColor(Color c) { color = c; }
  // Return the main texture ("_MainTex"), or nullptr.
  std::shared_ptr<Texture> MainTexture() const { return GetTexture(kMainTex); }
  // Set the main texture ("_MainTex").
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(kMainTex, std::move(t)); }
  // Set the texture of a property (nullptr clears it).
  void SetTexture(const std::string& property, std::shared_ptr<Texture> t);
  // Return the texture of a property, or nullptr.
  std::shared_ptr<Texture> GetTexture(const std::string& property) const;
  // Return whether the property has a texture.
  bool HasTexture(const std::string& property) const { return textures_.count(property) != 0; }
  // Return every texture by property name.
  const std::map<std::string, std::shared_ptr<Texture>>& Textures() const { return textures_; }
  // Return a new copy named after this one followed by " (Instance)".
  std::shared_ptr<Material> Instance() const;

 private:
  friend class AssetCache;
  std::string name_;
  std::string assetPath_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
