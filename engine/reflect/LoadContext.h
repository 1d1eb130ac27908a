#pragma once
// What a field loader may ask of the content loader that is filling it: the
// objects of the same file by path, assets by resource path, and a way to
// reject a value with an error that names the file and the place.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Object;
class AssetCache;

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Return the object a reference value names (nullptr for JSON null); fail when it names nothing.
  virtual Object* ResolveObject(const nlohmann::json& ref) = 0;
  // Raise the load error for the value being read: `expected` says what was wanted.
  [[noreturn]] virtual void Fail(const std::string& expected) = 0;
  // Enter the array element or object key `key` of the value being read (for error places).
  virtual void Push(const std::string& key) = 0;
  // Leave the element entered last.
  virtual void Pop() = 0;
  // Return the asset cache that asset references load from (nullptr: none here).
  virtual AssetCache* Assets() { return nullptr; }
};

}  // namespace engine
