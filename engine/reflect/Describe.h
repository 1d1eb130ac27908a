#pragma once
// Describe<T>: the typed builder of a component type's one declaration.
//
//   void Spinner::Declare(engine::Describe<Spinner>& d) {
//     d.Name("Spinner").Field("speed", &Spinner::speed).Method("Reverse", &Spinner::Reverse);
//   }
//
// TypeOf<T>() builds the TypeInfo on first use by calling T::Declare when the
// type has one; RegisterTypes<A, B, ...>() makes the types findable by name.

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/reflect/FieldTraits.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/runtime/Error.h"

namespace engine {

class Component;
class Behaviour;
template <class T>
class Describe;

template <class T>
const TypeInfo& TypeOf();

namespace detail {

template <class A>
using Bare = std::remove_cvref_t<A>;

template <class A>
constexpr ArgKind KindOfArg() {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<B, int>) return ArgKind::Int;
  else if constexpr (std::is_same_v<B, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<B, std::string>) return ArgKind::String;
  else static_assert(sizeof(A) == 0, "operations called by name take none or one bool, int, float or string");
}

// Convert the argument given to the parameter's type; numbers convert among
// themselves, a missing argument is the parameter's default value.
template <class A>
Bare<A> ConvertArg(const Arg& a, const std::string& method) {
  using B = Bare<A>;
  if (std::holds_alternative<std::monostate>(a)) return B{};
  if constexpr (std::is_same_v<B, std::string>) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    throw Error("operation " + method + " takes a string argument");
  } else {
    if (auto* b = std::get_if<bool>(&a)) return static_cast<B>(*b);
    if (auto* i = std::get_if<int>(&a)) return static_cast<B>(*i);
    if (auto* f = std::get_if<float>(&a)) return static_cast<B>(*f);
    throw Error("operation " + method + " takes a number argument");
  }
}

// Return whether T overrides Update (B is a parameter only to defer the lookup).
template <class T, class B = Behaviour>
constexpr bool OverridesUpdate() {
  return !std::is_same_v<decltype(&T::Update), decltype(&B::Update)>;
}

template <class T>
concept HasDeclare = requires(Describe<T>& d) { T::Declare(d); };

}  // namespace detail

template <class T>
class Describe {
 public:
  explicit Describe(TypeInfo& info) : info_(info) {}

  // Set the registered type name.
  Describe& Name(std::string name) {
    info_.name = std::move(name);
    return *this;
  }

  // Declare a field: its name in content and the inspector, and the member.
  template <class V, class C>
    requires std::is_base_of_v<C, T>
  Describe& Field(const char* name, V C::*member) {
    info_.fields.push_back(FieldInfo{name, &detail::OpsOf<V>(), [member](Component& c) -> void* {
                                       return &(static_cast<T&>(c).*member);
                                     }});
    return *this;
  }

  // Declare a field whose value lives elsewhere and is read and written
  // through the component's own accessors (`Get` returns it, `Set` takes it):
  // content, cloning and the inspector treat it as any field of its type.
  //   d.Property<&Rect::Offset, &Rect::SetOffset>("offset");
  template <auto Get, auto Set>
  Describe& Property(const char* name) {
    using V = std::remove_cvref_t<decltype((std::declval<const T&>().*Get)())>;
    static const FieldOps ops{
        FieldTraits<V>::Kind(),
        [](void* d, const void* s, const Remap& r) {
          V v = (static_cast<T*>(d)->*Get)();
          FieldTraits<V>::Copy(v, (static_cast<const T*>(s)->*Get)(), r);
          (static_cast<T*>(d)->*Set)(v);
        },
        [](const void* s) { return FieldTraits<V>::Save((static_cast<const T*>(s)->*Get)()); },
        [](void* d, JsonValue j, LoadContext& c) {
          V v = (static_cast<T*>(d)->*Get)();
          FieldTraits<V>::Load(v, j, c);
          (static_cast<T*>(d)->*Set)(v);
        },
    };
    info_.fields.push_back(FieldInfo{name, &ops, [](Component& c) -> void* { return &static_cast<T&>(c); }});
    return *this;
  }

  // Declare an operation callable by name, with none or one bool/int/float/string argument.
  template <class R, class C>
    requires std::is_base_of_v<C, T>
  Describe& Method(const char* name, R (C::*fn)()) {
    info_.methods.push_back(MethodInfo{name, ArgKind::None, [fn](Component& c, const Arg&) {
                                         (static_cast<T&>(c).*fn)();
                                       }});
    return *this;
  }
  template <class R, class C, class A>
    requires std::is_base_of_v<C, T>
  Describe& Method(const char* name, R (C::*fn)(A)) {
    std::string n = name;
    info_.methods.push_back(MethodInfo{name, detail::KindOfArg<A>(), [fn, n](Component& c, const Arg& a) {
                                         (static_cast<T&>(c).*fn)(detail::ConvertArg<A>(a, n));
                                       }});
    return *this;
  }

  // Take over the fields and operations of a declared base type.
  template <class B>
    requires std::is_base_of_v<B, T>
  Describe& Base() {
    const TypeInfo& b = TypeOf<B>();
    for (const auto& f : b.fields) {
      auto addr = f.address;
      info_.fields.push_back(FieldInfo{f.name, f.ops, [addr](Component& c) { return addr(static_cast<B&>(static_cast<T&>(c))); }});
    }
    for (const auto& m : b.methods) {
      auto call = m.call;
      info_.methods.push_back(MethodInfo{m.name, m.arg, [call](Component& c, const Arg& a) {
                                           call(static_cast<B&>(static_cast<T&>(c)), a);
                                         }});
    }
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = [] {
    auto* i = new TypeInfo;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      i->create = [] {
        auto c = std::unique_ptr<Component>(new T());
        return c;
      };
    }
    i->isBehaviour = std::is_base_of_v<Behaviour, T>;
    if constexpr (std::is_base_of_v<Behaviour, T>) {
      // A type updates per frame only when it overrides Update.
      i->hasUpdate = detail::OverridesUpdate<T>();
    }
    if constexpr (detail::HasDeclare<T>) {
      Describe<T> d(*i);
      T::Declare(d);
    }
    if (i->name.empty()) i->name = typeid(T).name();
    else TypeRegistry::Add(*i);
    return i;
  }();
  return *info;
}

// Make the types findable by their registered names.
template <class... Ts>
void RegisterTypes() {
  (static_cast<void>(TypeOf<Ts>()), ...);
}

}  // namespace engine
