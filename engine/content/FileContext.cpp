/*
 * Turns the text of content files into parsed JSON and resolves the asset and object references
 * found in it. Faults leave as LoadError with the file and a JSON pointer, which is built from the
 * keys in path_ at that moment, so a key has to be entered before the failure it should locate.
 * Asset references go to the AssetCache and need one in the context, while references within a
 * file are looked up among its own objects.
 */
#include "engine/content/FileContext.h"

#include <algorithm>

#include "engine/assets/AnimClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/AssetCache.h"
#include "engine/scene/Object.h"

namespace engine {

// An empty path_ gives "", which points at the whole document. Keys are escaped so that a "/"
// inside one is not read as a further step.
std::string FileContext::Pointer() const {
  std::string p;
  for (const auto& k : path_) p.append("/").append(EscapePointerToken(k));
  return p;
}

void FileContext::CheckKeys(JsonValue j, std::initializer_list<std::string_view> allowed) {
  auto isAllowed = [&](std::string_view k) { return std::find(allowed.begin(), allowed.end(), k) != allowed.end(); };
  std::string_view key;
  if (FirstUnknownKey(j, isAllowed, key)) FailUnknownKey(key, allowed);
}

void FileContext::FailUnknownKey(std::string_view key, std::initializer_list<std::string_view> allowed) {
  std::string list;
  for (std::string_view a : allowed) list.append(list.empty() ? "" : ", ").append(a);
  const std::string k(key);
  // Entered before failing, so that the pointer ends at the unknown key rather than at the object
  // holding it.
  Enter e(*this, k);
  Fail("one of the keys " + list + " (\"" + k + "\" is not one)");
}

void FileContext::Raise(const std::string& expected) const { throw LoadError(file_, Pointer(), expected); }

Object& FileContext::LoadTemplateRef(const std::string& path) {
  if (!assets_) Fail("no asset reference: this file cannot load assets");
  // The explicit Object& matters: a deduced return type would be Object by value, not the cache's
  // shared template.
  return FollowAsset(path, [&]() -> Object& { return *assets_->Load<Object>(path).Get(); });
}

// Picks the compile-time Load<T> from a run-time type. The result is type-erased, so the caller
// must cast it back to the type it asked for.
std::shared_ptr<void> FileContext::LoadAsset(std::type_index type, const std::string& path) {
  if (!assets_) Fail("no asset reference: this file cannot load assets");
  Enter e(*this, "asset");
  return FollowAsset(path, [&]() -> std::shared_ptr<void> {
    if (type == typeid(Material)) return assets_->Load<Material>(path);
    if (type == typeid(Texture)) return assets_->Load<Texture>(path);
    if (type == typeid(Mesh)) return assets_->Load<Mesh>(path);
    if (type == typeid(ModelClips)) return assets_->Load<ModelClips>(path);
    Raise("an asset reference of a kind that loads from content (a material, a texture or a mesh)");
  });
}

Object* FileContext::ResolveObject(JsonValue ref) {
  if (ref.IsNull()) return nullptr;
  const char* shape = HasObjects() ? "a reference: {\"ref\": \"Path/In/File\"}, {\"asset\": \"Templates/Name\"} or null"
                                   : "a reference: {\"asset\": \"Templates/Name\"} or null";
  if (!ref.IsObject() || ref.KeyCount() != 1) Fail(shape);
  // One key can still mean several members when a key is repeated; only a single member is taken
  // directly.
  const JsonValue::Member m = ref.Size() == 1 ? *ref.Members().begin() : ref.SortedMembers().front();
  if (!m.value.IsString()) Fail(shape);
  const std::string path = m.value.GetString();
  if (m.key == "asset") {
    Enter e(*this, "asset");
    return &LoadTemplateRef(path);
  }
  // In a file without objects, "ref" falls through to the last Raise, whose message does not offer
  // it.
  if (m.key == "ref" && HasObjects()) {
    Enter e(*this, "ref");
    if (Object* o = FindInFile(path)) return o;
    Raise("a path of an object in this file (nothing is at \"" + path + "\")");
  }
  Raise(shape);
}

namespace {

// Parse text that simdjson refused with the general parser, which names what
// is wrong (or reads what simdjson leaves out, such as a byte-order mark or a
// whole number too large for 64 bits, as it always has).
nlohmann::json ParseGeneral(const std::string& text, const std::string& file) {
  // Binary data or a file of zeros is said to be so, not read as JSON that ends early.
  if (const size_t nul = text.find('\0'); nul != std::string::npos)
    throw LoadError(file, "", "a text file of JSON (byte " + std::to_string(nul) +
                                  " is a NUL byte: the file holds binary data or zeros, not text)");
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors and numbers too large to hold. Drop nlohmann's
    // "[json.exception.parse_error.101] " prefix: the rest names the place.
    std::string what = e.what();
    // For a parse_error.101 message the "]" is at index 31, so the text kept starts at 33. Without
    // the npos test, npos + 2 would wrap to 1 and cut a character off.
    if (auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what = what.substr(close + 2);
    throw LoadError(file, "", "well-formed JSON (" + what + ")");
  }
}

}  // namespace

JsonDocument ReadContentJson(const std::string& text, const std::string& file) {
  JsonDocument doc;
  if (doc.Parse(text)) return doc;
  std::string why;
  // The general parser's value is written out again and reparsed, so callers get a JsonDocument
  // either way. For example, 18446744073709551616 becomes a floating-point number, which the
  // second parse can hold.
  if (doc.Parse(ParseGeneral(text, file).dump(), &why)) return doc;
  throw LoadError(file, "", "well-formed JSON (" + why + ")");
}

std::string JsonTypeName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    // The spelling decides: 3 is "an integer", 3.0 is "a number".
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "a value";
  }
}

}  // namespace engine
