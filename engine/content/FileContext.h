#pragma once
// The LoadContext of one content file: keeps the JSON pointer of the value
// being read, raises LoadError naming the file and that place, resolves asset
// references through the asset cache. Scene and template files add
// references to their own objects (SceneLoader.cpp).

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"
#include "engine/runtime/LoadError.h"

namespace engine {

class AssetCache;

class FileContext : public LoadContext {
 public:
  // `file` is the content-root relative path errors name; `assets` may be null.
  FileContext(std::string file, AssetCache* assets) : file_(std::move(file)), assets_(assets) {}

  // Resolve {"asset": path} to a template root, {"ref": path} through FindInFile, null to nullptr.
  Object* ResolveObject(JsonValue ref) override;
  [[noreturn]] void Fail(const std::string& expected) final { Raise(expected); }
  // Raise the load error at the current place (what Fail does, without the virtual call).
  [[noreturn]] void Raise(const std::string& expected) const;
  void Push(const std::string& key) override { path_.push_back(key); }
  void Pop() override { path_.pop_back(); }
  // Load a material, texture or mesh through the asset cache, at the current place.
  std::shared_ptr<void> LoadAsset(std::type_index type, const std::string& path) override;

  // Return the file errors name.
  const std::string& File() const { return file_; }
  // Return the JSON pointer of the value being read.
  std::string Pointer() const;
  // Fail at the first key of the JSON object `j` that is not among `allowed`.
  void CheckKeys(JsonValue j, std::initializer_list<std::string_view> allowed);
  // Fail at `key` of the object being read, which is not among `allowed` (what CheckKeys says).
  [[noreturn]] void FailUnknownKey(std::string_view key, std::initializer_list<std::string_view> allowed);
  // Return the object template at a content path; a bad or missing path fails here.
  Object& LoadTemplateRef(const std::string& path);
  // Run `load` (an asset load) and report a bad path at the current place; errors
  // inside the asset's own file keep naming that file, with this place added.
  template <class Fn>
  auto FollowAsset(const std::string& path, Fn&& load) -> decltype(load());

  // Enters a key for the lifetime of the guard.
  struct Enter {
    Enter(FileContext& c, const std::string& key) : c_(c) { c_.Push(key); }
    Enter(FileContext& c, size_t index) : c_(c) { c_.Push(std::to_string(index)); }
    ~Enter() { c_.Pop(); }
    Enter(const Enter&) = delete;
    Enter& operator=(const Enter&) = delete;
   private:
    FileContext& c_;
  };

 protected:
  // Return the object at a path of this file, or nullptr (files without objects have none).
  virtual Object* FindInFile(const std::string& /*path*/) { return nullptr; }
  // Say what an in-file reference may name, for errors.
  virtual bool HasObjects() const { return false; }

  std::string file_;
  AssetCache* assets_;
  std::vector<std::string> path_;
};

// Parse `text` as the JSON of `file` (a scene, a template, the project...);
// malformed text raises LoadError.
JsonDocument ReadContentJson(const std::string& text, const std::string& file);
// Return a short readable name of a JSON value's type ("a string", "an array", ...).
std::string JsonTypeName(const nlohmann::json& j);

template <class Fn>
auto FileContext::FollowAsset(const std::string& path, Fn&& load) -> decltype(load()) {
  try {
    return load();
  } catch (const AssetPathError& e) {
    (void)path;
    Raise(e.Expected());
  } catch (const LoadError& e) {
    std::string via = e.Via().empty() ? "" : e.Via() + "; ";
    throw LoadError(e.File(), e.Pointer(), e.Expected(), via + "loaded from " + file_ + " at " + Pointer());
  }
}

}  // namespace engine
