#include "engine/content/GlbReader.h"

#include <string.h>
#include <tiny_gltf.h>

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/reflect/Json.h"

namespace engine {

namespace {

using nlohmann::json;

// Raised inside the reader when the file holds something left to tinygltf.
struct LeaveToTinygltf {};

[[noreturn]] void Leave() { throw LeaveToTinygltf{}; }

uint32_t Le32(std::string_view b, size_t at) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + at;
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// ---- the fields, as tinygltf reads them; any other JSON type is left to it ----

const json* Member(const json& o, const char* key) {
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

const json& Object(const json& v) {
  // Extensions would need interpreting: none is taken.
  if (!v.is_object() || v.contains("extensions")) Leave();
  return v;
}

// An array member; nullptr when there is none.
const json* Array(const json& o, const char* key) {
  const json* a = Member(o, key);
  if (a && !a->is_array()) Leave();
  return a;
}

// An array member's elements, each read by `read` into its place in `out`;
// `out` stays as it was when there is none.
template <class T, class F>
void ReadAll(const json& o, const char* key, std::vector<T>& out, F read) {
  const json* a = Array(o, key);
  if (!a) return;
  out.resize(a->size());
  for (size_t i = 0; i < a->size(); ++i) read((*a)[i], out[i]);
}

// A whole number that fits an int (tinygltf would wrap a larger one).
int Int(const json& v) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int>::max())) Leave();
    return static_cast<int>(u);
  }
  if (v.is_number_integer()) {
    const auto i = v.get<int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) Leave();
    return static_cast<int>(i);
  }
  Leave();
}

size_t Unsigned(const json& v) {
  if (!v.is_number_unsigned()) Leave();
  return v.get<size_t>();
}

int RequiredInt(const json& o, const char* key) {
  const json* v = Member(o, key);
  if (!v) Leave();
  return Int(*v);
}

size_t RequiredUnsigned(const json& o, const char* key) {
  const json* v = Member(o, key);
  if (!v) Leave();
  return Unsigned(*v);
}

void OptionalInt(const json& o, const char* key, int& out) {
  if (const json* v = Member(o, key)) out = Int(*v);
}

void OptionalUnsigned(const json& o, const char* key, size_t& out) {
  if (const json* v = Member(o, key)) out = Unsigned(*v);
}

void OptionalNumber(const json& o, const char* key, double& out) {
  if (const json* v = Member(o, key)) {
    if (!v->is_number()) Leave();
    out = v->get<double>();
  }
}

void OptionalBool(const json& o, const char* key, bool& out) {
  if (const json* v = Member(o, key)) {
    if (!v->is_boolean()) Leave();
    out = v->get<bool>();
  }
}

void OptionalString(const json& o, const char* key, std::string& out) {
  if (const json* v = Member(o, key)) {
    if (!v->is_string()) Leave();
    out = v->get<std::string>();
  }
}

// Present: an array of numbers (of any length); absent: `out` as it was.
bool OptionalNumbers(const json& o, const char* key, std::vector<double>& out) {
  const json* v = Member(o, key);
  if (!v) return false;
  if (!v->is_array()) Leave();
  out.clear();
  out.reserve(v->size());
  for (const json& e : *v) {
    if (!e.is_number()) Leave();
    out.push_back(e.get<double>());
  }
  return true;
}

void OptionalInts(const json& o, const char* key, std::vector<int>& out) {
  const json* v = Member(o, key);
  if (!v) return;
  if (!v->is_array()) Leave();
  out.clear();
  out.reserve(v->size());
  for (const json& e : *v) out.push_back(Int(e));
}

// ---- the model's parts ----------------------------------------------------------

void ReadBuffer(const json& o, std::string_view bin, tinygltf::Buffer& b) {
  Object(o);
  // A URI (a data: URI or a file) goes through tinygltf and the content-path rules.
  if (o.contains("uri")) Leave();
  const size_t length = RequiredUnsigned(o, "byteLength");
  if (length == 0 || length > bin.size()) Leave();
  b.data.assign(bin.data(), bin.data() + length);
}

void ReadBufferView(const json& o, tinygltf::BufferView& v) {
  Object(o);
  v.buffer = RequiredInt(o, "buffer");
  OptionalUnsigned(o, "byteOffset", v.byteOffset);
  v.byteLength = RequiredUnsigned(o, "byteLength");
  OptionalUnsigned(o, "byteStride", v.byteStride);
  if (v.byteStride > 252 || v.byteStride % 4 != 0) Leave();
}

void ReadAccessor(const json& o, tinygltf::Accessor& a) {
  Object(o);
  if (o.contains("sparse")) Leave();
  OptionalInt(o, "bufferView", a.bufferView);
  OptionalUnsigned(o, "byteOffset", a.byteOffset);
  OptionalBool(o, "normalized", a.normalized);
  const size_t componentType = RequiredUnsigned(o, "componentType");
  if (componentType < TINYGLTF_COMPONENT_TYPE_BYTE || componentType > TINYGLTF_COMPONENT_TYPE_DOUBLE) Leave();
  a.componentType = static_cast<int>(componentType);
  a.count = RequiredUnsigned(o, "count");
  const json* type = Member(o, "type");
  if (!type || !type->is_string()) Leave();
  const std::string& t = type->get_ref<const std::string&>();
  if (t == "SCALAR") a.type = TINYGLTF_TYPE_SCALAR;
  else if (t == "VEC2") a.type = TINYGLTF_TYPE_VEC2;
  else if (t == "VEC3") a.type = TINYGLTF_TYPE_VEC3;
  else if (t == "VEC4") a.type = TINYGLTF_TYPE_VEC4;
  else if (t == "MAT2") a.type = TINYGLTF_TYPE_MAT2;
  else if (t == "MAT3") a.type = TINYGLTF_TYPE_MAT3;
  else if (t == "MAT4") a.type = TINYGLTF_TYPE_MAT4;
  else Leave();
}

void ReadPrimitive(const json& o, tinygltf::Primitive& p) {
  Object(o);
  if (o.contains("targets")) Leave();
  p.mode = TINYGLTF_MODE_TRIANGLES;
  OptionalInt(o, "material", p.material);
  OptionalInt(o, "mode", p.mode);
  OptionalInt(o, "indices", p.indices);
  const json* attributes = Member(o, "attributes");
  if (!attributes || !attributes->is_object()) Leave();
  for (auto it = attributes->begin(); it != attributes->end(); ++it) {
    // tinygltf cuts a name at a NUL.
    if (it.key().find('\0') != std::string::npos) Leave();
    p.attributes.emplace_hint(p.attributes.end(), it.key(), Int(it.value()));
  }
}

void ReadMesh(const json& o, tinygltf::Mesh& m) {
  Object(o);
  OptionalString(o, "name", m.name);
  ReadAll(o, "primitives", m.primitives, ReadPrimitive);
}

void ReadNode(const json& o, tinygltf::Node& n) {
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

void ReadMaterial(const json& o, tinygltf::Material& m) {
  Object(o);
  // Textures come with images and samplers: tinygltf reads those.
  for (const char* texture : {"normalTexture", "occlusionTexture", "emissiveTexture"})
    if (o.contains(texture)) Leave();
  OptionalString(o, "name", m.name);
  m.emissiveFactor = {0.0, 0.0, 0.0};
  if (OptionalNumbers(o, "emissiveFactor", m.emissiveFactor) && m.emissiveFactor.size() != 3) Leave();
  OptionalString(o, "alphaMode", m.alphaMode);
  OptionalBool(o, "doubleSided", m.doubleSided);
  if (const json* pbr = Member(o, "pbrMetallicRoughness")) {
    Object(*pbr);
    if (pbr->contains("baseColorTexture") || pbr->contains("metallicRoughnessTexture")) Leave();
    auto& p = m.pbrMetallicRoughness;
    if (OptionalNumbers(*pbr, "baseColorFactor", p.baseColorFactor) && p.baseColorFactor.size() != 4) Leave();
    OptionalNumber(*pbr, "metallicFactor", p.metallicFactor);
    OptionalNumber(*pbr, "roughnessFactor", p.roughnessFactor);
  }
}

void ReadAnimation(const json& o, tinygltf::Animation& a) {
  Object(o);
  OptionalString(o, "name", a.name);
  ReadAll(o, "channels", a.channels, [](const json& c, tinygltf::AnimationChannel& ch) {
    Object(c);
    ch.sampler = RequiredInt(c, "sampler");
    // tinygltf keeps a channel without a target (and drops one with a broken target).
    const json* target = Member(c, "target");
    if (!target) Leave();
    Object(*target);
    ch.target_node = RequiredInt(*target, "node");
    const json* path = Member(*target, "path");
    if (!path || !path->is_string()) Leave();
    ch.target_path = path->get<std::string>();
  });
  ReadAll(o, "samplers", a.samplers, [](const json& s, tinygltf::AnimationSampler& as) {
    Object(s);
    as.input = RequiredInt(s, "input");
    as.output = RequiredInt(s, "output");
    OptionalString(s, "interpolation", as.interpolation);
  });
}

void ReadSkin(const json& o, tinygltf::Skin& s) {
  Object(o);
  // tinygltf refuses a skin without joints.
  if (!o.contains("joints")) Leave();
  OptionalInts(o, "joints", s.joints);
  OptionalInt(o, "skeleton", s.skeleton);
  OptionalInt(o, "inverseBindMatrices", s.inverseBindMatrices);
}

void ReadModel(const json& root, std::string_view bin, tinygltf::Model& m) {
  Object(root);
  // Whatever is read through files, decoders or extensions stays with tinygltf.
  for (const char* key : {"extensionsUsed", "extensionsRequired", "images", "textures", "samplers", "cameras"})
    if (root.contains(key)) Leave();
  const json* asset = Member(root, "asset");
  if (!asset) Leave();
  Object(*asset);
  const json* version = Member(*asset, "version");
  if (!version || !version->is_string()) Leave();
  m.asset.version = version->get<std::string>();

  const json* buffers = Array(root, "buffers");
  if (!buffers || buffers->size() != 1) Leave();
  m.buffers.resize(1);
  ReadBuffer((*buffers)[0], bin, m.buffers[0]);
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
  ReadAll(root, "scenes", m.scenes, [](const json& o, tinygltf::Scene& s) {
    Object(o);
    OptionalInts(o, "nodes", s.nodes);
  });
  OptionalInt(root, "scene", m.defaultScene);
  ReadAll(root, "materials", m.materials, ReadMaterial);
  ReadAll(root, "animations", m.animations, ReadAnimation);
  ReadAll(root, "skins", m.skins, ReadSkin);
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
  JsonDocument parsed;
  if (!parsed.Parse(text)) return nullptr;
  const json doc = parsed.Root().ToNlohmann();
  auto model = std::make_shared<tinygltf::Model>();
  try {
    ReadModel(doc, bin, *model);
  } catch (const LeaveToTinygltf&) {
    return nullptr;
  }
  return model;
}

}  // namespace engine
