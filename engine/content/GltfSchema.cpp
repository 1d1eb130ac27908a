#include "engine/content/GltfSchema.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "engine/content/FileContext.h"

namespace engine {

namespace {

using nlohmann::json;
using Enter = FileContext::Enter;

// The collections an index can name: the root member and what one element is called.
struct Collection {
  const char* key;
  const char* one;
};
constexpr Collection kScenes{"scenes", "scene"}, kNodes{"nodes", "node"}, kMeshes{"meshes", "mesh"},
    kAccessors{"accessors", "accessor"}, kBufferViews{"bufferViews", "buffer view"}, kBuffers{"buffers", "buffer"},
    kMaterials{"materials", "material"}, kTextures{"textures", "texture"}, kImages{"images", "image"},
    kSamplers{"samplers", "sampler"}, kSkins{"skins", "skin"}, kCameras{"cameras", "camera"};

// Extensions that replace the data the loader reads: a file using one cannot be drawn without it.
constexpr std::string_view kCompression[] = {"KHR_draco_mesh_compression", "EXT_meshopt_compression",
                                             "KHR_meshopt_compression"};

std::string Found(const json& v) { return " (found " + JsonTypeName(v) + ")"; }

class Schema {
 public:
  Schema(const json& root, const std::string& file) : root_(root), c_(file, nullptr) {}

  void Run() {
    if (!root_.is_object()) Fail("a glTF document: a JSON object" + Found(root_));
    Asset();
    Extensions(root_);
    StringArray(root_, "extensionsUsed");
    if (const json* req = Array(root_, "extensionsRequired")) {
      Enter e(c_, "extensionsRequired");
      for (size_t i = 0; i < req->size(); ++i) {
        Enter at(c_, i);
        const json& x = (*req)[i];
        if (!x.is_string()) Fail("an extension name (a string)" + Found(x));
        Fail("a model that requires no extension (it requires " + x.get<std::string>() +
             ", which the model loader does not support)");
      }
    }
    Index(root_, "scene", kScenes);
    // Every collection an array of objects, before any index into one is followed.
    for (const Collection& c : {kScenes, kNodes, kMeshes, kAccessors, kBufferViews, kBuffers, kMaterials, kTextures, kImages,
                                kSamplers, kSkins, kCameras, Collection{"animations", "animation"}})
      Each(c, [](const json&) {});

    Each(kScenes, [&](const json& s) {
      Str(s, "name");
      IndexArray(s, "nodes", kNodes);
    });
    Each(kNodes, [&](const json& n) {
      Str(n, "name");
      Index(n, "camera", kCameras);
      Index(n, "skin", kSkins);
      Index(n, "mesh", kMeshes);
      IndexArray(n, "children", kNodes);
      Numbers(n, "matrix", 16);
      Numbers(n, "rotation", 4);
      Numbers(n, "scale", 3);
      Numbers(n, "translation", 3);
      Numbers(n, "weights", 0);
    });
    Each(kMeshes, [&](const json& m) {
      Str(m, "name");
      Numbers(m, "weights", 0);
      const json* prims = Array(m, "primitives", true, 1);
      Enter e(c_, "primitives");
      for (size_t i = 0; i < prims->size(); ++i) {
        Enter at(c_, i);
        const json& p = (*prims)[i];
        if (!p.is_object()) Fail("a primitive: an object" + Found(p));
        Extensions(p);
        const json* attributes = Obj(p, "attributes", true);
        {
          Enter a(c_, "attributes");
          for (auto it = attributes->begin(); it != attributes->end(); ++it) IndexMember(*attributes, it.key(), kAccessors);
        }
        Index(p, "indices", kAccessors);
        Index(p, "material", kMaterials);
        Whole(p, "mode", 0, 6);
        if (const json* targets = Array(p, "targets")) {
          Enter t(c_, "targets");
          for (size_t k = 0; k < targets->size(); ++k) {
            Enter tk(c_, k);
            const json& target = (*targets)[k];
            if (!target.is_object()) Fail("a morph target: an object of accessor indices" + Found(target));
            for (auto it = target.begin(); it != target.end(); ++it) IndexMember(target, it.key(), kAccessors);
          }
        }
      }
    });
    Each(kMaterials, [&](const json& m) {
      Str(m, "name");
      if (const json* pbr = Obj(m, "pbrMetallicRoughness")) {
        Enter e(c_, "pbrMetallicRoughness");
        Extensions(*pbr);
        Numbers(*pbr, "baseColorFactor", 4);
        TextureInfo(*pbr, "baseColorTexture");
        Num(*pbr, "metallicFactor");
        Num(*pbr, "roughnessFactor");
        TextureInfo(*pbr, "metallicRoughnessTexture");
      }
      TextureInfo(m, "normalTexture", "scale");
      TextureInfo(m, "occlusionTexture", "strength");
      TextureInfo(m, "emissiveTexture");
      Numbers(m, "emissiveFactor", 3);
      if (const json* mode = Str(m, "alphaMode")) {
        const std::string& s = mode->get_ref<const std::string&>();
        if (s != "OPAQUE" && s != "MASK" && s != "BLEND") {
          Enter e(c_, "alphaMode");
          Fail("an alpha mode: OPAQUE, MASK or BLEND (\"" + s + "\" is not one)");
        }
      }
      Num(m, "alphaCutoff");
      Bool(m, "doubleSided");
    });
    Each(kTextures, [&](const json& t) {
      Str(t, "name");
      Index(t, "sampler", kSamplers);
      Index(t, "source", kImages);
    });
    Each(kImages, [&](const json& i) {
      Str(i, "name");
      Str(i, "uri");
      Str(i, "mimeType");
      Index(i, "bufferView", kBufferViews);
    });
    Each(kSamplers, [&](const json& s) {
      Str(s, "name");
      for (const char* k : {"magFilter", "minFilter", "wrapS", "wrapT"}) Whole(s, k, 0, INT32_MAX);
    });
    Each(kAccessors, [&](const json& a) {
      Str(a, "name");
      Index(a, "bufferView", kBufferViews);
      Whole(a, "byteOffset", 0, INT64_MAX);
      Whole(a, "componentType", 5120, 5126, true);
      Bool(a, "normalized");
      Whole(a, "count", 1, INT64_MAX, true);
      if (const json* type = Str(a, "type", true)) {
        const std::string& t = type->get_ref<const std::string&>();
        if (t != "SCALAR" && t != "VEC2" && t != "VEC3" && t != "VEC4" && t != "MAT2" && t != "MAT3" && t != "MAT4") {
          Enter e(c_, "type");
          Fail("an element type: SCALAR, VEC2, VEC3, VEC4, MAT2, MAT3 or MAT4 (\"" + t + "\" is not one)");
        }
      }
      Numbers(a, "max", 0);
      Numbers(a, "min", 0);
      if (const json* sparse = Obj(a, "sparse")) {
        Enter e(c_, "sparse");
        Extensions(*sparse);
        Whole(*sparse, "count", 1, INT64_MAX, true);
        for (const char* part : {"indices", "values"}) {
          const json* p = Obj(*sparse, part, true);
          Enter pe(c_, part);
          Extensions(*p);
          Index(*p, "bufferView", kBufferViews, true);
          Whole(*p, "byteOffset", 0, INT64_MAX);
          if (std::string_view(part) == "indices") Whole(*p, "componentType", 5121, 5125, true);
        }
      }
    });
    Each(kBufferViews, [&](const json& v) {
      Str(v, "name");
      Index(v, "buffer", kBuffers, true);
      Whole(v, "byteOffset", 0, INT64_MAX);
      Whole(v, "byteLength", 1, INT64_MAX, true);
      Whole(v, "byteStride", 4, 252);
      Whole(v, "target", 0, INT32_MAX);
    });
    Each(kBuffers, [&](const json& b) {
      Str(b, "name");
      Str(b, "uri");
      Whole(b, "byteLength", 1, INT64_MAX, true);
    });
    Each(kSkins, [&](const json& s) {
      Str(s, "name");
      Index(s, "inverseBindMatrices", kAccessors);
      Index(s, "skeleton", kNodes);
      IndexArray(s, "joints", kNodes, true, 1);
    });
    Each(kCameras, [&](const json& cam) {
      Str(cam, "name");
      Str(cam, "type", true);
    });
    Each({"animations", "animation"}, [&](const json& a) {
      Str(a, "name");
      const json* samplers = Array(a, "samplers", true, 1);
      {
        Enter e(c_, "samplers");
        for (size_t i = 0; i < samplers->size(); ++i) {
          Enter at(c_, i);
          const json& s = (*samplers)[i];
          if (!s.is_object()) Fail("an animation sampler: an object" + Found(s));
          Extensions(s);
          Index(s, "input", kAccessors, true);
          Index(s, "output", kAccessors, true);
          if (const json* interpolation = Str(s, "interpolation")) {
            const std::string& k = interpolation->get_ref<const std::string&>();
            if (k != "LINEAR" && k != "STEP" && k != "CUBICSPLINE") {
              Enter ie(c_, "interpolation");
              Fail("an interpolation: LINEAR, STEP or CUBICSPLINE (\"" + k + "\" is not one)");
            }
          }
        }
      }
      const json* channels = Array(a, "channels", true, 1);
      Enter e(c_, "channels");
      for (size_t i = 0; i < channels->size(); ++i) {
        Enter at(c_, i);
        const json& ch = (*channels)[i];
        if (!ch.is_object()) Fail("an animation channel: an object" + Found(ch));
        Extensions(ch);
        IndexInto(ch, "sampler", samplers->size(), "sampler of this animation", true);
        const json* target = Obj(ch, "target", true);
        Enter te(c_, "target");
        Extensions(*target);
        Index(*target, "node", kNodes);
        if (const json* path = Str(*target, "path", true)) {
          const std::string& p = path->get_ref<const std::string&>();
          if (p != "translation" && p != "rotation" && p != "scale" && p != "weights") {
            Enter pe(c_, "path");
            Fail("a target path: translation, rotation, scale or weights (\"" + p + "\" is not one)");
          }
        }
      }
    });
  }

 private:
  [[noreturn]] void Fail(const std::string& expected) { c_.Raise(expected); }

  void Asset() {
    const json* asset = Obj(root_, "asset", true);
    Enter e(c_, "asset");
    Extensions(*asset);
    Str(*asset, "generator");
    Str(*asset, "copyright");
    const json* version = Member(*asset, "version", true);
    if (!version->is_string()) {
      Enter ve(c_, "version");
      Fail("glTF 2.0: asset.version \"2.x\", a string (this file says " + version->dump() + ", " + JsonTypeName(*version) +
           "; the model loader reads glTF 2 only)");
    }
    const std::string v = version->get<std::string>();
    if (!IsVersion2(v)) {
      Enter ve(c_, "version");
      Fail("glTF 2.0: asset.version \"2.x\" (this file says \"" + v + "\"; the model loader reads glTF 2 only)");
    }
    if (const json* min = Str(*asset, "minVersion")) {
      const std::string m = min->get<std::string>();
      if (m != "2.0") {
        Enter me(c_, "minVersion");
        Fail("a model that glTF 2.0 readers can read (asset.minVersion is \"" + m + "\")");
      }
    }
  }

  // Return whether `v` is "2." followed by digits.
  static bool IsVersion2(const std::string& v) {
    if (v.size() < 3 || v.compare(0, 2, "2.") != 0) return false;
    for (size_t i = 2; i < v.size(); ++i)
      if (v[i] < '0' || v[i] > '9') return false;
    return true;
  }

  size_t Count(const Collection& c) const {
    auto it = root_.find(c.key);
    return it != root_.end() && it->is_array() ? it->size() : 0;
  }

  // Check each element of the root collection `c` (an array of objects) with `check`.
  void Each(const Collection& c, const std::function<void(const json&)>& check) {
    const json* a = Array(root_, c.key);
    if (!a) return;
    Enter e(c_, c.key);
    for (size_t i = 0; i < a->size(); ++i) {
      Enter at(c_, i);
      const json& v = (*a)[i];
      if (!v.is_object()) Fail(std::string("a ") + c.one + ": an object" + Found(v));
      Extensions(v);
      check(v);
    }
  }

  // An "extensions" member: an object of objects, none a mesh compression.
  void Extensions(const json& o) {
    auto it = o.find("extensions");
    if (it == o.end()) return;
    Enter e(c_, "extensions");
    if (!it->is_object()) Fail("an object of extensions" + Found(*it));
    for (auto x = it->begin(); x != it->end(); ++x) {
      Enter at(c_, x.key());
      for (std::string_view name : kCompression)
        if (x.key() == name)
          Fail("no compressed meshes (the file uses " + x.key() + ", which the model loader does not support)");
      if (!x.value().is_object()) Fail("an extension's settings: an object" + Found(x.value()));
    }
  }

  const json* Member(const json& o, const char* key, bool required) {
    auto it = o.find(key);
    if (it != o.end()) return &*it;
    if (required) Fail(std::string("the member \"") + key + "\"");
    return nullptr;
  }

  // The member `key` when present: of the JSON type `is` tests, else a failure expecting `what`.
  const json* Typed(const json& o, const char* key, bool required, bool (json::*is)() const noexcept, const char* what) {
    const json* v = Member(o, key, required);
    if (v && !(v->*is)()) {
      Enter e(c_, key);
      Fail(what + Found(*v));
    }
    return v;
  }

  const json* Obj(const json& o, const char* key, bool required = false) {
    return Typed(o, key, required, &json::is_object, "an object");
  }

  const json* Array(const json& o, const char* key, bool required = false, size_t minItems = 0) {
    const json* v = Member(o, key, required);
    if (!v) return nullptr;
    Enter e(c_, key);
    if (!v->is_array()) Fail("an array" + Found(*v));
    if (v->size() < minItems) Fail("an array of at least " + std::to_string(minItems) + " element(s) (found an empty one)");
    return v;
  }

  const json* Str(const json& o, const char* key, bool required = false) {
    return Typed(o, key, required, &json::is_string, "a string");
  }

  void Num(const json& o, const char* key) { Typed(o, key, false, &json::is_number, "a number"); }

  void Bool(const json& o, const char* key) { Typed(o, key, false, &json::is_boolean, "true or false"); }

  // A whole number from `lo` to `hi`.
  void Whole(const json& o, const char* key, int64_t lo, int64_t hi, bool required = false) {
    const json* v = Member(o, key, required);
    if (!v) return;
    Enter e(c_, key);
    const std::string range = "a whole number from " + std::to_string(lo) + (hi == INT64_MAX ? " up" : " to " + std::to_string(hi));
    if (!v->is_number_integer()) Fail(range + Found(*v));
    bool fits;
    if (v->is_number_unsigned()) {
      const uint64_t u = v->get<uint64_t>();
      fits = (lo <= 0 || u >= static_cast<uint64_t>(lo)) && u <= static_cast<uint64_t>(hi);
    } else {
      const int64_t i = v->get<int64_t>();
      fits = i >= lo && i <= hi;
    }
    if (!fits) Fail(range + " (" + v->dump() + " is not)");
  }

  // An array of `size` numbers (any number of them for 0).
  void Numbers(const json& o, const char* key, size_t size) {
    const json* v = Member(o, key, false);
    if (!v) return;
    Enter e(c_, key);
    const std::string what = size ? "an array of " + std::to_string(size) + " numbers" : std::string("an array of numbers");
    if (!v->is_array() || (size && v->size() != size)) Fail(what + (v->is_array() ? " (found " + std::to_string(v->size()) + ")" : Found(*v)));
    for (size_t i = 0; i < v->size(); ++i)
      if (!(*v)[i].is_number()) {
        Enter at(c_, i);
        Fail("a number" + Found((*v)[i]));
      }
  }

  void StringArray(const json& o, const char* key) {
    const json* v = Array(o, key);
    if (!v) return;
    Enter e(c_, key);
    for (size_t i = 0; i < v->size(); ++i)
      if (!(*v)[i].is_string()) {
        Enter at(c_, i);
        Fail("a string" + Found((*v)[i]));
      }
  }

  // The value at the current place: the index of an element of `count` (what one is called: `one`).
  void IndexValue(const json& v, size_t count, const std::string& one) {
    if (!v.is_number_integer()) Fail("the index of " + A(one) + ": a whole number" + Found(v));
    const bool ok = v.is_number_unsigned() ? v.get<uint64_t>() < count
                                           : v.get<int64_t>() >= 0 && static_cast<uint64_t>(v.get<int64_t>()) < count;
    if (ok) return;
    const std::string range = count == 0 ? "there is none" : "0 to " + std::to_string(count - 1);
    Fail("the index of " + A(one) + " that exists (" + range + "; " + v.dump() + " is not one)");
  }

  // Return `noun` with its article.
  static std::string A(const std::string& noun) {
    return (std::string("aeiou").find(noun.front()) != std::string::npos ? "an " : "a ") + noun;
  }

  void IndexInto(const json& o, const char* key, size_t count, const std::string& one, bool required = false) {
    const json* v = Member(o, key, required);
    if (!v) return;
    Enter e(c_, key);
    IndexValue(*v, count, one);
  }

  void Index(const json& o, const char* key, const Collection& c, bool required = false) {
    IndexInto(o, key, Count(c), c.one, required);
  }

  void IndexMember(const json& o, const std::string& key, const Collection& c) {
    Enter e(c_, key);
    IndexValue(o.at(key), Count(c), c.one);
  }

  void IndexArray(const json& o, const char* key, const Collection& c, bool required = false, size_t minItems = 0) {
    const json* a = Array(o, key, required, minItems);
    if (!a) return;
    Enter e(c_, key);
    for (size_t i = 0; i < a->size(); ++i) {
      Enter at(c_, i);
      IndexValue((*a)[i], Count(c), c.one);
    }
  }

  // A texture reference: {"index": I, "texCoord": N} (and `extra`, a number, when given).
  void TextureInfo(const json& o, const char* key, const char* extra = nullptr) {
    const json* t = Obj(o, key);
    if (!t) return;
    Enter e(c_, key);
    Extensions(*t);
    Index(*t, "index", kTextures, true);
    Whole(*t, "texCoord", 0, INT32_MAX);
    if (extra) Num(*t, extra);
  }

  const json& root_;
  FileContext c_;
};

}  // namespace

void CheckGltfSchema(const json& doc, const std::string& file) { Schema(doc, file).Run(); }

}  // namespace engine
