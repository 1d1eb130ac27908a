#pragma once
// Field traits of references to objects and components: copied with remapping
// into a cloned tree, loaded from a reference by path in content files.

#include <string>
#include <type_traits>

#include "engine/reflect/FieldTraits.h"
#include "engine/scene/Object.h"

namespace engine {

template <>
struct FieldTraits<Handle<Object>> {
  static std::string Kind() { return "object"; }
  static void Copy(Handle<Object>& d, const Handle<Object>& s, const Remap& r) {
    d = s.Get() ? Handle<Object>(static_cast<Object*>(r.Map(s.Get()))) : s;  // an absent one keeps its miss
  }
  static nlohmann::json Save(const Handle<Object>& v) { return v ? nlohmann::json(v->Path()) : nlohmann::json(); }
  static void Load(Handle<Object>& v, JsonValue j, LoadContext& c) { v = Handle<Object>(c.ResolveObject(j)); }
};

template <class T>
struct FieldTraits<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static std::string Kind() { return "component"; }
  static void Copy(Handle<T>& d, const Handle<T>& s, const Remap& r) {
    d = s.Get() ? Handle<T>(static_cast<T*>(static_cast<Component*>(r.Map(s.Get())))) : s;
  }
  static nlohmann::json Save(const Handle<T>& v) {
    return v ? nlohmann::json(v->GetObject().Path()) : nlohmann::json();
  }
  static void Load(Handle<T>& v, JsonValue j, LoadContext& c) {
    Object* o = c.ResolveObject(j);
    if (!o) {
      v = {};
      return;
    }
    v = o->GetComponent<T>();
    if (!v) c.Fail("a reference to an object that has the component " + TypeOf<T>().name);
  }
};

}  // namespace engine
