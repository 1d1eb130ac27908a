#include "engine/content/GlbReader.h"

#include <string.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <simdjson.h>

namespace engine {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Raised inside the reader when the file holds something left to tinygltf.
struct LeaveToTinygltf {};

[[noreturn]] void Leave() { throw LeaveToTinygltf{}; }

uint32_t Le32(std::string_view b, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- the fields, as tinygltf reads them; any other JSON type is left to it ----

// An element's object or array, taken by value (the parser's document stays
// where it is; the simdjson_result that holds it does not).
simdjson::dom::object ObjectOf(const element& e) {
  simdjson::dom::object o;
  if (e.get(o) != simdjson::SUCCESS) Leave();
  return o;
}

simdjson::dom::array ArrayOf(const element& e) {
  simdjson::dom::array a;
  if (e.get(a) != simdjson::SUCCESS) Leave();
  return a;
}

// An object's member, or nullptr. Objects are checked for repeated keys when
// first taken (Object), so the first match is the only one.
const element* Member(const element& o, const char* key, element& slot) {
  if (o.type() != element_type::OBJECT || ObjectOf(o).at_key(key).get(slot) != simdjson::SUCCESS) return nullptr;
  return &slot;
}

bool Has(const element& o, const char* key) {
  element slot;
  return Member(o, key, slot) != nullptr;
}

const element& Object(const element& v) {
  if (v.type() != element_type::OBJECT) Leave();
  // tinygltf's parser keeps the last of repeated keys, this reader the first:
  // such files are left to it. A model's objects have a few keys each; a
  // long one is sorted to look.
  const simdjson::dom::object o = ObjectOf(v);
  if (o.size() <= 16) {
    for (auto a = o.begin(); a != o.end(); ++a) {
      auto b = a;
      for (++b; b != o.end(); ++b)
        if (a.key() == b.key()) Leave();
    }
  } else {
    std::vector<std::string_view> keys;
    for (auto a = o.begin(); a != o.end(); ++a) keys.push_back(a.key());
    std::sort(keys.begin(), keys.end());
    if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) Leave();
  }
  // Extensions would need interpreting: none is taken.
  if (Has(v, "extensions")) Leave();
  return v;
}

// An array member; nullptr when there is none.
const element* Array(const element& o, const char* key, element& slot) {
  const element* a = Member(o, key, slot);
  if (a && a->type() != element_type::ARRAY) Leave();
  return a;
}

// An array member's elements, each read by `read` into its place in `out`;
// `out` stays as it was when there is none.
template <class T, class F>
void ReadAll(const element& o, const char* key, std::vector<T>& out, F read) {
  element slot;
  const element* a = Array(o, key, slot);
  if (!a) return;
  const simdjson::dom::array items = ArrayOf(*a);
  out.resize(items.size());
  size_t i = 0;
  for (element e : items) read(e, out[i++]);
}

// A whole number that fits an int (tinygltf would wrap a larger one).
int Int(const element& v) {
  if (v.type() == element_type::INT64) {
    int64_t i = 0;
    if (v.get(i) != simdjson::SUCCESS) Leave();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) Leave();
    return static_cast<int>(i);
  }
  Leave();  // a fraction, or past int64 (simdjson's UINT64)
}

// A whole number of 0 or more ("-0" never gets here: see ReadGlbFast).
size_t Unsigned(const element& v) {
  if (v.type() == element_type::INT64) {
    const int64_t i = v.get_int64().value_unsafe();
    if (i < 0) Leave();
    return static_cast<size_t>(i);
  }
  if (v.type() == element_type::UINT64) return static_cast<size_t>(v.get_uint64().value_unsafe());
  Leave();
}

double Number(const element& v) {
  auto d = v.get_double();
  if (d.error()) Leave();
  return d.value_unsafe();
}

int RequiredInt(const element& o, const char* key) {
  element slot;
  const element* v = Member(o, key, slot);
  if (!v) Leave();
  return Int(*v);
}

size_t RequiredUnsigned(const element& o, const char* key) {
  element slot;
  const element* v = Member(o, key, slot);
  if (!v) Leave();
  return Unsigned(*v);
}

void OptionalInt(const element& o, const char* key, int& out) {
  element slot;
  if (const element* v = Member(o, key, slot)) out = Int(*v);
}

void OptionalUnsigned(const element& o, const char* key, size_t& out) {
  element slot;
  if (const element* v = Member(o, key, slot)) out = Unsigned(*v);
}

void OptionalNumber(const element& o, const char* key, double& out) {
  element slot;
  if (const element* v = Member(o, key, slot)) out = Number(*v);
}

void OptionalBool(const element& o, const char* key, bool& out) {
  element slot;
  if (const element* v = Member(o, key, slot)) {
    if (v->type() != element_type::BOOL) Leave();
    out = v->get_bool().value_unsafe();
  }
}

std::string String(const element& v) {
  if (v.type() != element_type::STRING) Leave();
  return std::string(v.get_string().value_unsafe());
}

void OptionalString(const element& o, const char* key, std::string& out) {
  element slot;
  if (const element* v = Member(o, key, slot)) out = String(*v);
}

// Present: an array of numbers (of any length); absent: `out` as it was.
bool OptionalNumbers(const element& o, const char* key, std::vector<double>& out) {
  element slot;
  const element* v = Array(o, key, slot);
  if (!v) return false;
  out.clear();
  const simdjson::dom::array items = ArrayOf(*v);
  for (element e : items) out.push_back(Number(e));
  return true;
}

void OptionalInts(const element& o, const char* key, std::vector<int>& out) {
  element slot;
  const element* v = Array(o, key, slot);
  if (!v) return;
  out.clear();
  const simdjson::dom::array items = ArrayOf(*v);
  for (element e : items) out.push_back(Int(e));
}

// ---- the model's parts ----------------------------------------------------------

void ReadBuffer(const element& o, std::string_view bin, tinygltf::Buffer& b) {
  Object(o);
  // A URI (a data: URI or a file) goes through tinygltf and the content-path rules.
  if (Has(o, "uri")) Leave();
  const size_t length = RequiredUnsigned(o, "byteLength");
  if (length == 0 || length > bin.size()) Leave();
  b.data.assign(bin.data(), bin.data() + length);
}

void ReadBufferView(const element& o, tinygltf::BufferView& v) {
  Object(o);
  v.buffer = RequiredInt(o, "buffer");
  OptionalUnsigned(o, "byteOffset", v.byteOffset);
  v.byteLength = RequiredUnsigned(o, "byteLength");
  OptionalUnsigned(o, "byteStride", v.byteStride);
  if (v.byteStride > 252 || v.byteStride % 4 != 0) Leave();
}

void ReadAccessor(const element& o, tinygltf::Accessor& a) {
  Object(o);
  if (Has(o, "sparse")) Leave();
  OptionalInt(o, "bufferView", a.bufferView);
  OptionalUnsigned(o, "byteOffset", a.byteOffset);
  OptionalBool(o, "normalized", a.normalized);
  const size_t componentType = RequiredUnsigned(o, "componentType");
  if (componentType < TINYGLTF_COMPONENT_TYPE_BYTE || componentType > TINYGLTF_COMPONENT_TYPE_DOUBLE) Leave();
  a.componentType = static_cast<int>(componentType);
  a.count = RequiredUnsigned(o, "count");
  element slot;
  const element* type = Member(o, "type", slot);
  if (!type) Leave();
  const std::string t = String(*type);
  if (t == "SCALAR") a.type = TINYGLTF_TYPE_SCALAR;
  else if (t == "VEC2") a.type = TINYGLTF_TYPE_VEC2;
  else if (t == "VEC3") a.type = TINYGLTF_TYPE_VEC3;
  else if (t == "VEC4") a.type = TINYGLTF_TYPE_VEC4;
  else if (t == "MAT2") a.type = TINYGLTF_TYPE_MAT2;
  else if (t == "MAT3") a.type = TINYGLTF_TYPE_MAT3;
  else if (t == "MAT4") a.type = TINYGLTF_TYPE_MAT4;
  else Leave();
}

void ReadPrimitive(const element& o, tinygltf::Primitive& p) {
  Object(o);
  if (Has(o, "targets")) Leave();
  p.mode = TINYGLTF_MODE_TRIANGLES;
  OptionalInt(o, "material", p.material);
  OptionalInt(o, "mode", p.mode);
  OptionalInt(o, "indices", p.indices);
  element slot;
  const element* attributes = Member(o, "attributes", slot);
  if (!attributes) Leave();
  Object(*attributes);
  const simdjson::dom::object named = ObjectOf(*attributes);
  for (auto [key, value] : named) {
    // tinygltf cuts a name at a NUL.
    if (key.find('\0') != std::string_view::npos) Leave();
    p.attributes.emplace(std::string(key), Int(value));
  }
}

void ReadMesh(const element& o, tinygltf::Mesh& m) {
  Object(o);
  OptionalString(o, "name", m.name);
  ReadAll(o, "primitives", m.primitives, ReadPrimitive);
}

void ReadNode(const element& o, tinygltf::Node& n) {
  Object(o);
  OptionalString(o, "name", n.name);
  OptionalInt(o, "skin", n.skin);
  OptionalInt(o, "mesh", n.mesh);
  // A matrix, or else translation, rotation and scale.
  if (!OptionalNumbers(o, "matrix", n.matrix)) {
    OptionalNumbers(o, "rotation", n.rotation);
    OptionalNumbers(o, "scale", n.scale);
    OptionalNumbers(o, "translation", n.translation);
  }
  OptionalInts(o, "children", n.children);
  OptionalNumbers(o, "weights", n.weights);
}

void ReadMaterial(const element& o, tinygltf::Material& m) {
  Object(o);
  // Textures come with images and samplers: tinygltf reads those.
  for (const char* texture : {"normalTexture", "occlusionTexture", "emissiveTexture"})
    if (Has(o, texture)) Leave();
  OptionalString(o, "name", m.name);
  m.emissiveFactor = {0.0, 0.0, 0.0};
  if (OptionalNumbers(o, "emissiveFactor", m.emissiveFactor) && m.emissiveFactor.size() != 3) Leave();
  OptionalString(o, "alphaMode", m.alphaMode);
  OptionalBool(o, "doubleSided", m.doubleSided);
  element slot;
  if (const element* pbr = Member(o, "pbrMetallicRoughness", slot)) {
    Object(*pbr);
    if (Has(*pbr, "baseColorTexture") || Has(*pbr, "metallicRoughnessTexture")) Leave();
    auto& p = m.pbrMetallicRoughness;
    if (OptionalNumbers(*pbr, "baseColorFactor", p.baseColorFactor) && p.baseColorFactor.size() != 4) Leave();
    OptionalNumber(*pbr, "metallicFactor", p.metallicFactor);
    OptionalNumber(*pbr, "roughnessFactor", p.roughnessFactor);
  }
}

void ReadAnimation(const element& o, tinygltf::Animation& a) {
  Object(o);
  OptionalString(o, "name", a.name);
  ReadAll(o, "channels", a.channels, [](const element& c, tinygltf::AnimationChannel& ch) {
    Object(c);
    ch.sampler = RequiredInt(c, "sampler");
    // tinygltf keeps a channel without a target (and drops one with a broken target).
    element slot;
    const element* target = Member(c, "target", slot);
    if (!target) Leave();
    Object(*target);
    ch.target_node = RequiredInt(*target, "node");
    element pathSlot;
    const element* path = Member(*target, "path", pathSlot);
    if (!path) Leave();
    ch.target_path = String(*path);
  });
  ReadAll(o, "samplers", a.samplers, [](const element& s, tinygltf::AnimationSampler& as) {
    Object(s);
    as.input = RequiredInt(s, "input");
    as.output = RequiredInt(s, "output");
    OptionalString(s, "interpolation", as.interpolation);
  });
}

void ReadSkin(const element& o, tinygltf::Skin& s) {
  Object(o);
  // tinygltf refuses a skin without joints.
  if (!Has(o, "joints")) Leave();
  OptionalInts(o, "joints", s.joints);
  OptionalInt(o, "skeleton", s.skeleton);
  OptionalInt(o, "inverseBindMatrices", s.inverseBindMatrices);
}

void ReadModel(const element& root, std::string_view bin, tinygltf::Model& m) {
  Object(root);
  // Whatever is read through files, decoders or extensions stays with tinygltf.
  for (const char* key : {"extensionsUsed", "extensionsRequired", "images", "textures", "samplers", "cameras"})
    if (Has(root, key)) Leave();
  element assetSlot;
  const element* asset = Member(root, "asset", assetSlot);
  if (!asset) Leave();
  Object(*asset);
  element versionSlot;
  const element* version = Member(*asset, "version", versionSlot);
  if (!version) Leave();
  m.asset.version = String(*version);

  element buffersSlot;
  const element* buffers = Array(root, "buffers", buffersSlot);
  if (!buffers) Leave();
  const simdjson::dom::array list = ArrayOf(*buffers);
  element first;
  if (list.size() != 1 || list.at(0).get(first) != simdjson::SUCCESS) Leave();
  m.buffers.resize(1);
  ReadBuffer(first, bin, m.buffers[0]);
  ReadAll(root, "bufferViews", m.bufferViews, ReadBufferView);
  ReadAll(root, "accessors", m.accessors, ReadAccessor);
  ReadAll(root, "meshes", m.meshes, ReadMesh);
  // tinygltf refuses indices without an accessor that has a buffer view.
  for (const auto& mesh : m.meshes)
    for (const auto& p : mesh.primitives)
      if (p.indices >= 0) {
        if (static_cast<size_t>(p.indices) >= m.accessors.size()) Leave();
        const int view = m.accessors[static_cast<size_t>(p.indices)].bufferView;
        if (view < 0 || static_cast<size_t>(view) >= m.bufferViews.size()) Leave();
      }
  ReadAll(root, "nodes", m.nodes, ReadNode);
  ReadAll(root, "scenes", m.scenes, [](const element& o, tinygltf::Scene& s) {
    Object(o);
    OptionalInts(o, "nodes", s.nodes);
  });
  OptionalInt(root, "scene", m.defaultScene);
  ReadAll(root, "materials", m.materials, ReadMaterial);
  ReadAll(root, "animations", m.animations, ReadAnimation);
  ReadAll(root, "skins", m.skins, ReadSkin);
}

// Whether the text has an integer written "-0": tinygltf's parser takes it
// for a signed number (refused where a count is due), simdjson for 0.
bool HasMinusZero(std::string_view text) {
  for (size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
    const char next = at + 2 < text.size() ? text[at + 2] : ' ';
    if (next != '.' && next != 'e' && next != 'E') return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<tinygltf::Model> ReadGlbFast(std::string_view bytes) {
  // The container: a 12-byte header ("glTF", version 2, the whole length),
  // the JSON chunk, then the BIN chunk or nothing; each chunk 4-byte aligned.
  constexpr size_t kHeader = 12, kChunkHeader = 8;
  constexpr uint32_t kJson = 0x4E4F534A, kBin = 0x004E4942;
  if (bytes.size() < kHeader + kChunkHeader || bytes.substr(0, 4) != "glTF" || Le32(bytes, 4) != 2 ||
      Le32(bytes, 8) != bytes.size() || Le32(bytes, 16) != kJson)
    return nullptr;
  const size_t jsonLength = Le32(bytes, 12);
  const size_t jsonEnd = kHeader + kChunkHeader + jsonLength;
  if (jsonLength < 4 || jsonEnd % 4 != 0 || jsonEnd > bytes.size()) return nullptr;
  std::string_view bin;
  if (jsonEnd < bytes.size()) {
    if (bytes.size() - jsonEnd < kChunkHeader || Le32(bytes, jsonEnd + 4) != kBin) return nullptr;
    const size_t binLength = Le32(bytes, jsonEnd);
    if (binLength < 4 || binLength % 4 != 0 || binLength != bytes.size() - jsonEnd - kChunkHeader) return nullptr;
    bin = bytes.substr(jsonEnd + kChunkHeader, binLength);
  }
  const std::string_view text = bytes.substr(kHeader + kChunkHeader, jsonLength);
  // Most textured models are left to tinygltf before their JSON is read: the
  // text naming images anywhere is enough (a few microseconds to look).
  constexpr std::string_view kImages = "\"images\"";
  if (::memmem(text.data(), text.size(), kImages.data(), kImages.size())) return nullptr;
  if (HasMinusZero(text)) return nullptr;
  // One parser a thread, kept: its buffers are reused by the next model.
  thread_local simdjson::dom::parser parser;
  element doc;
  if (parser.parse(text.data(), text.size(), true).get(doc) != simdjson::SUCCESS) return nullptr;
  auto model = std::make_shared<tinygltf::Model>();
  try {
    ReadModel(doc, bin, *model);
  } catch (const LeaveToTinygltf&) {
    return nullptr;
  }
  return model;
}

}  // namespace engine
