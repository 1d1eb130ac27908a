#pragma once
// What a field loader may ask of the content loader that is filling it: the
// objects of the same file by path, assets by resource path, and a way to
// reject a value with an error that names the file and the place.

#include <memory>
#include <string>
#include <typeindex>

#include "engine/reflect/Json.h"

namespace engine {

class Object;

class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Return the object a reference value names (nullptr for JSON null); fail when it names nothing.
  virtual Object* ResolveObject(JsonValue ref) = 0;
  // Raise the load error for the value being read: `expected` says what was wanted.
  [[noreturn]] virtual void Fail(const std::string& expected) = 0;
  // Enter the array element or object key `key` of the value being read (for error places).
  virtual void Push(const std::string& key) = 0;
  // Leave the element entered last.
  virtual void Pop() = 0;
  // Return the asset of the type `type` at a content path, loaded from the
  // value being read (a bad path fails at its place; errors inside the asset's
  // own file keep naming that file). Asset references call it through their
  // field traits (engine/assets/AssetRef.h). Fails here: this file loads no assets.
  virtual std::shared_ptr<void> LoadAsset(std::type_index /*type*/, const std::string& /*path*/) {
    Fail("no asset reference: this file cannot load assets");
    return nullptr;  // not reached: Fail raises
  }
};

}  // namespace engine
