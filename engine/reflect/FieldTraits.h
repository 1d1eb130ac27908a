/*
 * Gives the supported field types the same four static functions (Kind, Copy, Save, Load), which
 * OpsOf wraps behind void pointers so that code without the type can call them through one
 * FieldOps table. Lists and arrays call the traits of their element type, so support nests as the
 * types do. Loaders check the JSON value before taking it and rely on LoadContext::Fail not
 * returning. Loops over elements Push the index before loading and Pop afterwards, so that a
 * failure carries its place. A load that fails midway can leave the field partly changed.
 */
#pragma once
// FieldTraits<V>: how a field of type V is copied, saved and loaded.
//
// Specialisations for the basic kinds live here; engine services add their
// own next to their types (assets, for instance). Describe<T>::Field picks the
// FieldOps of the member's type at compile time.

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/LoadContext.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/runtime/Handle.h"

namespace engine {

// `Enable` stays void in use; it only gives a partial specialisation a place for its condition, as
// the one for enumerations below does.
template <class V, class Enable = void>
struct FieldTraits;  // undefined: a field of an unsupported type fails to compile

namespace detail {
template <class V>
const FieldOps& OpsOf() {
  // One table per field type, built on first use and kept for the whole run, so Describe may store
  // its address. The void pointers must point at a real V, since the casts cannot check it.
  static const FieldOps ops{
      FieldTraits<V>::Kind(),
      [](void* d, const void* s, const Remap& r) { FieldTraits<V>::Copy(*static_cast<V*>(d), *static_cast<const V*>(s), r); },
      [](const void* s) { return FieldTraits<V>::Save(*static_cast<const V*>(s)); },
      [](void* d, JsonValue j, LoadContext& c) { FieldTraits<V>::Load(*static_cast<V*>(d), j, c); },
  };
  return ops;
}

// Plain values copy as they are.
template <class V>
struct PlainCopy {
  static void Copy(V& d, const V& s, const Remap&) { d = s; }
};

float LoadFloat(JsonValue j, LoadContext& c);
// Read an array of exactly `n` (at most 4) finite 32-bit floats into `out`; false if it is not one.
bool ReadFloats(JsonValue j, float* out, int n);
Vec3 LoadVec3(JsonValue j, LoadContext& c);
}  // namespace detail

template <>
struct FieldTraits<bool> : detail::PlainCopy<bool> {
  static std::string Kind() { return "bool"; }
  static nlohmann::json Save(const bool& v) { return v; }
  static void Load(bool& v, JsonValue j, LoadContext& c) {
    if (!j.IsBool()) c.Fail("a boolean");
    v = j.GetBool();
  }
};

template <>
struct FieldTraits<int> : detail::PlainCopy<int> {
  static std::string Kind() { return "int"; }
  static nlohmann::json Save(const int& v) { return v; }
  static void Load(int& v, JsonValue j, LoadContext& c) {
    if (!j.IsInteger()) c.Fail("an integer");
    long long x = j.GetInt();
    // GetInt caps huge whole numbers at the largest long long, so they still fail here: 3000000000
    // and 9223372036854775808 are both refused. A number written as 3.0 is already refused above,
    // as it is not an integer.
    if (x < INT32_MIN || x > INT32_MAX) c.Fail("a 32-bit integer");
    v = static_cast<int>(x);
  }
};

template <>
struct FieldTraits<float> : detail::PlainCopy<float> {
  static std::string Kind() { return "float"; }
  static nlohmann::json Save(const float& v) { return v; }
  static void Load(float& v, JsonValue j, LoadContext& c) { v = detail::LoadFloat(j, c); }
};

template <>
struct FieldTraits<std::string> : detail::PlainCopy<std::string> {
  static std::string Kind() { return "string"; }
  static nlohmann::json Save(const std::string& v) { return v; }
  static void Load(std::string& v, JsonValue j, LoadContext& c) {
    if (!j.IsString()) c.Fail("a string");
    // The view points into the JSON document; this assignment copies the text, so the field
    // outlives it.
    v = j.GetStringView();
  }
};

template <>
struct FieldTraits<Vec3> : detail::PlainCopy<Vec3> {
  static std::string Kind() { return "vector3"; }
  static nlohmann::json Save(const Vec3& v) { return {v.x, v.y, v.z}; }
  static void Load(Vec3& v, JsonValue j, LoadContext& c) { v = detail::LoadVec3(j, c); }
};

template <>
struct FieldTraits<Vec2> : detail::PlainCopy<Vec2> {
  static std::string Kind() { return "vector2"; }
  static nlohmann::json Save(const Vec2& v) { return {v.x, v.y}; }
  static void Load(Vec2& v, JsonValue j, LoadContext& c) {
    // When this returns false, x may already be replaced; the pass below then finds the element at
    // fault and fails with its index.
    if (detail::ReadFloats(j, &v.x, 2)) return;
    if (!j.IsArray() || j.Size() != 2) c.Fail("an array of 2 numbers");
    int i = 0;
    for (JsonValue x : j.Items()) {
      c.Push(std::to_string(i));
      v[i++] = detail::LoadFloat(x, c);
      c.Pop();
    }
  }
};

template <>
struct FieldTraits<Color> : detail::PlainCopy<Color> {
  static std::string Kind() { return "color"; }
  static nlohmann::json Save(const Color& v) { return {v.r, v.g, v.b, v.a}; }
  static void Load(Color& v, JsonValue j, LoadContext& c) {
    float f[4] = {1, 1, 1, 1};
    // Three numbers leave alpha at 1: for [0.5, 0.2, 0] the first call counts 3 instead of 4 and
    // writes nothing, then the second fills f[0] to f[2] and f[3] keeps its 1.
    if (detail::ReadFloats(j, f, 4) || detail::ReadFloats(j, f, 3)) {
      v = Color(f[0], f[1], f[2], f[3]);
      return;
    }
    const size_t n = j.IsArray() ? j.Size() : 0;
    // With the count right, the loop below can name the bad element: [1, "x", 0] fails at place 1.
    if (n != 3 && n != 4) c.Fail("a colour: an array of 3 or 4 numbers");
    float ch[4] = {1, 1, 1, 1};
    size_t i = 0;
    for (JsonValue x : j.Items()) {
      c.Push(std::to_string(i));
      ch[i++] = detail::LoadFloat(x, c);
      c.Pop();
    }
    v = Color(ch[0], ch[1], ch[2], ch[3]);
  }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> : detail::PlainCopy<Quat> {
  static std::string Kind() { return "rotation"; }
  static nlohmann::json Save(const Quat& v) {
    Vec3 e = math::ToEuler(v);
    return {e.x, e.y, e.z};
  }
  // Loading goes through LoadVec3, so a bad angle is reported by its index, as for a vector3.
  static void Load(Quat& v, JsonValue j, LoadContext& c) { v = math::FromEuler(detail::LoadVec3(j, c)); }
};

// Enumerations are stored as their integer value.
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> : detail::PlainCopy<E> {
  static std::string Kind() { return "enum"; }
  // The cast gives the JSON type a plain integer whatever the enumeration's underlying type is.
  static nlohmann::json Save(const E& v) { return static_cast<long long>(v); }
  static void Load(E& v, JsonValue j, LoadContext& c) {
    if (!j.IsInteger()) c.Fail("an integer (enumeration value)");
    v = static_cast<E>(j.GetInt());
  }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  // Kinds nest by element: a vector of std::array<float, 3> gives "list<array<float,3>>".
  static std::string Kind() { return "list<" + FieldTraits<V>::Kind() + ">"; }
  static void Copy(std::vector<V>& d, const std::vector<V>& s, const Remap& r) {
    // Clearing first makes resize build fresh elements, so nothing of the old ones survives into
    // the copy. `d` and `s` must be different vectors, or the source would be emptied here.
    d.clear();
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldTraits<V>::Copy(d[i], s[i], r);
  }
  static nlohmann::json Save(const std::vector<V>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& x : v) a.push_back(FieldTraits<V>::Save(x));
    return a;
  }
  static void Load(std::vector<V>& v, JsonValue j, LoadContext& c) {
    if (!j.IsArray()) c.Fail("an array");
    v.clear();
    // The size is set before the loop so that v[i++] has an element to fill; each loader starts
    // from a fresh one.
    v.resize(j.Size());
    size_t i = 0;
    for (JsonValue x : j.Items()) {
      c.Push(std::to_string(i));
      FieldTraits<V>::Load(v[i++], x, c);
      c.Pop();
    }
  }
};

template <class V, size_t N>
struct FieldTraits<std::array<V, N>> {
  static std::string Kind() { return "array<" + FieldTraits<V>::Kind() + "," + std::to_string(N) + ">"; }
  static void Copy(std::array<V, N>& d, const std::array<V, N>& s, const Remap& r) {
    for (size_t i = 0; i < N; ++i) FieldTraits<V>::Copy(d[i], s[i], r);
  }
  static nlohmann::json Save(const std::array<V, N>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& x : v) a.push_back(FieldTraits<V>::Save(x));
    return a;
  }
  static void Load(std::array<V, N>& v, JsonValue j, LoadContext& c) {
    // The length is part of the type, so a shorter or longer array is refused rather than padded
    // or cut.
    if (!j.IsArray() || j.Size() != N) c.Fail("an array of " + std::to_string(N) + " elements");
    size_t i = 0;
    for (JsonValue x : j.Items()) {
      c.Push(std::to_string(i));
      FieldTraits<V>::Load(v[i++], x, c);
      c.Pop();
    }
  }
};

}  // namespace engine
