#pragma once
// Type information of component types: the one declaration per type.
//
// A component type declares its registered name, its fields and the operations
// callable by name once, in `static void Declare(engine::Describe<T>&)` next to
// its implementation. That declaration feeds content loading, cloning,
// messages, delayed calls, button bindings, animation events and the
// inspector; no other list of fields exists.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/reflect/Json.h"

#include "engine/reflect/Arg.h"

namespace engine {

class Component;
class Tracked;
class LoadContext;

// Maps objects and components of an original tree to their copies.
struct Remap {
  std::unordered_map<const Tracked*, Tracked*> map;
  // Return the copy of `t` when it belongs to the copied tree, else `t` itself.
  Tracked* Map(const Tracked* t) const {
    auto it = map.find(t);
    return it == map.end() ? const_cast<Tracked*>(t) : it->second;
  }
};

// What the engine can do with a value of one field type.
struct FieldOps {
  std::string kind;  // "bool", "int", "float", "string", "vector3", "object", "list<...>", ...
  void (*copy)(void* dst, const void* src, const Remap& remap);
  nlohmann::json (*save)(const void* src);                                // inspector, events, debugging
  void (*load)(void* dst, JsonValue j, LoadContext& ctx);  // content files
};

struct FieldInfo {
  std::string name;
  const FieldOps* ops;
  std::function<void*(Component&)> address;
};

enum class ArgKind { None, Bool, Int, Float, String };

struct MethodInfo {
  std::string name;
  ArgKind arg;
  std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
  std::string name;                               // registered name; empty until declared
  std::function<std::unique_ptr<Component>()> create;  // null for abstract types
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  bool isBehaviour = false;
  bool hasUpdate = false;

  // Return the field of that name, or nullptr.
  const FieldInfo* FindField(const std::string& n) const;
  // Return the operation of that name, or nullptr.
  const MethodInfo* FindMethod(const std::string& n) const;
};

// Registered component types by name.
class TypeRegistry {
 public:
  // Return the type registered under `name`, or nullptr.
  static const TypeInfo* Find(const std::string& name);
  // Register a type under its name; a second type with the same name is a programming error.
  static void Add(const TypeInfo& info);
  // Return every registered type, by name.
  static std::vector<const TypeInfo*> All();
};

}  // namespace engine
