/*
 * Walks the parsed JSON of a glTF model and raises an error at the first value that breaks a rule;
 * a document that passes is left unchanged and nothing is returned. CheckGltfSchema builds one
 * Schema per document, and Run goes through the asset and the root's own members, then the shape
 * of the collections, then the members of their elements. The lambdas in Run state the rules and
 * the private helpers apply them. The Enter objects alive when Fail is called give the place in
 * the message, so their scopes must follow the descent into the JSON exactly.
 */
#include "engine/content/GltfSchema.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FileContext.h"

namespace engine {

namespace {

using Enter = FileContext::Enter;

// The collections an index can name: the root member and what one element is called.
struct Collection {
  // Count compares this pointer by address, so the constants below are what make its cache hit. A
  // Collection built from another literal of the same text would still be counted rightly, at
  // worst with a second lookup.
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

// The tail of a failure message, naming the JSON type that stood where another was expected.
std::string Found(JsonValue v) { return " (found " + JsonTypeName(v.ToNlohmann()) + ")"; }

// The helpers share one convention: the caller has already entered the object `o`, and the helper
// enters `key` itself, just to report a failure. A caller that goes on into the member enters it
// after the helper has returned.
class Schema {
 public:
  Schema(JsonValue root, const std::string& file) : root_(root), c_(file, nullptr) {}

  void Run() {
    // Everything after this looks up members of the root, so the root has to be an object first.
    if (!root_.IsObject()) Fail("a glTF document: a JSON object" + Found(root_));
    // The version comes before the collections because glTF 1.0 keeps those as objects keyed by
    // name: checked later, such a file would be refused for not having arrays instead of for its
    // version.
    Asset();
    Extensions(root_);
    // The names listed here are checked to be strings and no more. An extension that is used but
    // not required passes, unless an "extensions" member holds one of kCompression.
    StringArray(root_, "extensionsUsed");
    if (JsonValue req = Array(root_, "extensionsRequired")) {
      // The first element fails whatever it is, by its type or by its name, so an absent or an
      // empty array is what passes.
      Enter e(c_, "extensionsRequired");
      size_t i = 0;
      for (JsonValue x : req.Items()) {
        Enter at(c_, i++);
        if (!x.IsString()) Fail("an extension name (a string)" + Found(x));
        Fail("a model that requires no extension (it requires " + x.GetString() +
             ", which the model loader does not support)");
      }
    }
    // This runs before the collections are known to be arrays. A "scenes" that is absent or not an
    // array counts as 0 elements, so any default scene is then refused with "there is none".
    Index(root_, "scene", kScenes);
    // Every collection an array of objects, before any index into one is followed.
    for (const Collection& c : {kScenes, kNodes, kMeshes, kAccessors, kBufferViews, kBuffers, kMaterials, kTextures, kImages,
                                kSamplers, kSkins, kCameras, Collection{"animations", "animation"}})
      Each(c, [](JsonValue) {});

    Each(kScenes, [&](JsonValue s) {
      Str(s, "name");
      IndexArray(s, "nodes", kNodes);
    });
    Each(kNodes, [&](JsonValue n) {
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
    Each(kMeshes, [&](JsonValue m) {
      Str(m, "name");
      Numbers(m, "weights", 0);
      JsonValue prims = Array(m, "primitives", true, 1);
      // Entered after Array has returned, since Array enters the same key for its own failures;
      // the other way round the place would name "primitives" twice.
      Enter e(c_, "primitives");
      size_t i = 0;
      for (JsonValue p : prims.Items()) {
        Enter at(c_, i++);
        if (!p.IsObject()) Fail("a primitive: an object" + Found(p));
        // Each checks the extensions of the mesh itself; objects nested in an element, such as
        // this primitive, need their own call. Draco compression is declared at this level.
        Extensions(p);
        JsonValue attributes = Obj(p, "attributes", true);
        {
          // The inner block leaves "attributes" before the members below are checked; without it a
          // bad "indices" would be reported under "attributes".
          Enter a(c_, "attributes");
          // The attribute names are free here: whatever the key, its value must be the index of an
          // accessor.
          for (const JsonValue::Member& m : attributes.SortedMembers()) IndexMember(m, kAccessors);
        }
        Index(p, "indices", kAccessors);
        Index(p, "material", kMaterials);
        Whole(p, "mode", 0, 6);
        if (JsonValue targets = Array(p, "targets")) {
          Enter t(c_, "targets");
          size_t k = 0;
          for (JsonValue target : targets.Items()) {
            Enter tk(c_, k++);
            if (!target.IsObject()) Fail("a morph target: an object of accessor indices" + Found(target));
            for (const JsonValue::Member& m : target.SortedMembers()) IndexMember(m, kAccessors);
          }
        }
      }
    });
    Each(kMaterials, [&](JsonValue m) {
      Str(m, "name");
      // The material is optional in all its parts: an absent member gives an empty value that
      // tests false, and its checks are skipped.
      if (JsonValue pbr = Obj(m, "pbrMetallicRoughness")) {
        Enter e(c_, "pbrMetallicRoughness");
        Extensions(pbr);
        Numbers(pbr, "baseColorFactor", 4);
        TextureInfo(pbr, "baseColorTexture");
        Num(pbr, "metallicFactor");
        Num(pbr, "roughnessFactor");
        TextureInfo(pbr, "metallicRoughnessTexture");
      }
      TextureInfo(m, "normalTexture", "scale");
      TextureInfo(m, "occlusionTexture", "strength");
      TextureInfo(m, "emissiveTexture");
      Numbers(m, "emissiveFactor", 3);
      if (JsonValue mode = Str(m, "alphaMode")) {
        const std::string s(mode.GetStringView());
        if (s != "OPAQUE" && s != "MASK" && s != "BLEND") {
          Enter e(c_, "alphaMode");
          Fail("an alpha mode: OPAQUE, MASK or BLEND (\"" + s + "\" is not one)");
        }
      }
      Num(m, "alphaCutoff");
      Bool(m, "doubleSided");
    });
    Each(kTextures, [&](JsonValue t) {
      Str(t, "name");
      Index(t, "sampler", kSamplers);
      Index(t, "source", kImages);
    });
    Each(kImages, [&](JsonValue i) {
      Str(i, "name");
      Str(i, "uri");
      Str(i, "mimeType");
      Index(i, "bufferView", kBufferViews);
    });
    Each(kSamplers, [&](JsonValue s) {
      Str(s, "name");
      for (const char* k : {"magFilter", "minFilter", "wrapS", "wrapT"}) Whole(s, k, 0, INT32_MAX);
    });
    Each(kAccessors, [&](JsonValue a) {
      Str(a, "name");
      Index(a, "bufferView", kBufferViews);
      Whole(a, "byteOffset", 0, INT64_MAX);
      Whole(a, "componentType", 5120, 5126, true);
      Bool(a, "normalized");
      // At least 1, so an accessor without elements is refused here.
      Whole(a, "count", 1, INT64_MAX, true);
      if (JsonValue type = Str(a, "type", true)) {
        const std::string t(type.GetStringView());
        if (t != "SCALAR" && t != "VEC2" && t != "VEC3" && t != "VEC4" && t != "MAT2" && t != "MAT3" && t != "MAT4") {
          Enter e(c_, "type");
          Fail("an element type: SCALAR, VEC2, VEC3, VEC4, MAT2, MAT3 or MAT4 (\"" + t + "\" is not one)");
        }
      }
      Numbers(a, "max", 0);
      Numbers(a, "min", 0);
      if (JsonValue sparse = Obj(a, "sparse")) {
        Enter e(c_, "sparse");
        Extensions(sparse);
        Whole(sparse, "count", 1, INT64_MAX, true);
        for (const char* part : {"indices", "values"}) {
          JsonValue p = Obj(sparse, part, true);
          Enter pe(c_, part);
          Extensions(p);
          Index(p, "bufferView", kBufferViews, true);
          Whole(p, "byteOffset", 0, INT64_MAX);
          // Just the indices state a component type of their own. The string_view makes this a
          // comparison of text; two plain pointers would be compared by address.
          if (std::string_view(part) == "indices") Whole(p, "componentType", 5121, 5125, true);
        }
      }
    });
    Each(kBufferViews, [&](JsonValue v) {
      Str(v, "name");
      Index(v, "buffer", kBuffers, true);
      // Offset and length are each checked against their own range; their sum is not compared with
      // the size of the buffer here.
      Whole(v, "byteOffset", 0, INT64_MAX);
      Whole(v, "byteLength", 1, INT64_MAX, true);
      Whole(v, "byteStride", 4, 252);
      Whole(v, "target", 0, INT32_MAX);
    });
    Each(kBuffers, [&](JsonValue b) {
      Str(b, "name");
      Str(b, "uri");
      Whole(b, "byteLength", 1, INT64_MAX, true);
    });
    Each(kSkins, [&](JsonValue s) {
      Str(s, "name");
      Index(s, "inverseBindMatrices", kAccessors);
      Index(s, "skeleton", kNodes);
      IndexArray(s, "joints", kNodes, true, 1);
    });
    Each(kCameras, [&](JsonValue cam) {
      Str(cam, "name");
      Str(cam, "type", true);
    });
    Each({"animations", "animation"}, [&](JsonValue a) {
      Str(a, "name");
      JsonValue samplers = Array(a, "samplers", true, 1);
      {
        // This block ends before "channels" is entered, so the two arrays are reported as
        // siblings. `samplers` itself stays in scope because the channels need its size.
        Enter e(c_, "samplers");
        size_t i = 0;
        for (JsonValue s : samplers.Items()) {
          Enter at(c_, i++);
          if (!s.IsObject()) Fail("an animation sampler: an object" + Found(s));
          Extensions(s);
          Index(s, "input", kAccessors, true);
          Index(s, "output", kAccessors, true);
          if (JsonValue interpolation = Str(s, "interpolation")) {
            const std::string k(interpolation.GetStringView());
            if (k != "LINEAR" && k != "STEP" && k != "CUBICSPLINE") {
              Enter ie(c_, "interpolation");
              Fail("an interpolation: LINEAR, STEP or CUBICSPLINE (\"" + k + "\" is not one)");
            }
          }
        }
      }
      JsonValue channels = Array(a, "channels", true, 1);
      Enter e(c_, "channels");
      size_t i = 0;
      for (JsonValue ch : channels.Items()) {
        Enter at(c_, i++);
        if (!ch.IsObject()) Fail("an animation channel: an object" + Found(ch));
        Extensions(ch);
        // The index counts within this animation's own samplers, not the root's texture samplers,
        // so the size is passed directly and Count is not used. With 2 samplers, 0 and 1 pass and
        // 2 fails with "0 to 1; 2 is not one".
        IndexInto(ch, "sampler", samplers.Size(), "sampler of this animation", true);
        JsonValue target = Obj(ch, "target", true);
        Enter te(c_, "target");
        Extensions(target);
        // Optional: a target without a node passes, while its "path" is required.
        Index(target, "node", kNodes);
        if (JsonValue path = Str(target, "path", true)) {
          const std::string p(path.GetStringView());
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
    JsonValue asset = Obj(root_, "asset", true);
    Enter e(c_, "asset");
    Extensions(asset);
    Str(asset, "generator");
    Str(asset, "copyright");
    // Read with Member rather than Str so that a version of the wrong type gets its own message:
    // for the number 2.0 it quotes the value as well as its type.
    JsonValue version = Member(asset, "version", true);
    if (!version.IsString()) {
      Enter ve(c_, "version");
      Fail("glTF 2.0: asset.version \"2.x\", a string (this file says " + version.ToNlohmann().dump() + ", " + JsonTypeName(version.ToNlohmann()) +
           "; the model loader reads glTF 2 only)");
    }
    const std::string v = version.GetString();
    if (!IsVersion2(v)) {
      Enter ve(c_, "version");
      Fail("glTF 2.0: asset.version \"2.x\" (this file says \"" + v + "\"; the model loader reads glTF 2 only)");
    }
    // Compared exactly, unlike the version: a file of version "2.1" with minVersion "2.0" passes,
    // and one with minVersion "2.1" is refused.
    if (JsonValue min = Str(asset, "minVersion")) {
      const std::string m = min.GetString();
      if (m != "2.0") {
        Enter me(c_, "minVersion");
        Fail("a model that glTF 2.0 readers can read (asset.minVersion is \"" + m + "\")");
      }
    }
  }

  // Return whether `v` is "2." followed by digits.
  static bool IsVersion2(const std::string& v) {
    // At least one digit must follow the point: "2.0" and "2.10" pass, while "2", "2." and "2.0.1"
    // do not.
    if (v.size() < 3 || v.compare(0, 2, "2.") != 0) return false;
    for (size_t i = 2; i < v.size(); ++i)
      if (v[i] < '0' || v[i] > '9') return false;
    return true;
  }

  // The number of elements of the collection `c` (none when it is not an
  // array), looked up once: every index into it asks.
  size_t Count(const Collection& c) {
    for (const auto& [key, n] : counts_)
      if (key == c.key) return n;
    JsonValue a = root_.Find(c.key);
    // Anything but an array counts as 0, which makes every index into it fail. The number is kept
    // for the whole run, so the document must not change meanwhile.
    counts_.emplace_back(c.key, a.IsArray() ? a.Size() : 0);
    return counts_.back().second;
  }

  // Check each element of the root collection `c` (an array of objects) with `check`.
  void Each(const Collection& c, const std::function<void(JsonValue)>& check) {
    // An absent collection is no error; an index into it fails through Count instead.
    JsonValue a = Array(root_, c.key);
    if (!a) return;
    Enter e(c_, c.key);
    size_t i = 0;
    for (JsonValue v : a.Items()) {
      Enter at(c_, i++);
      if (!v.IsObject()) Fail(std::string("a ") + c.one + ": an object" + Found(v));
      // Done for every element, also in Run's first pass with its empty check, so a compression
      // declared directly on a buffer view is reported before the elements' indices are followed.
      Extensions(v);
      check(v);
    }
  }

  // An "extensions" member: an object of objects, none a mesh compression.
  void Extensions(JsonValue o) {
    JsonValue list = o.Find("extensions");
    if (!list) return;
    Enter e(c_, "extensions");
    if (!list.IsObject()) Fail("an object of extensions" + Found(list));
    for (const JsonValue::Member& x : list.SortedMembers()) {
      const std::string key(x.key);
      Enter at(c_, key);
      // The whole name must match. Other extensions pass as long as their settings are an object,
      // and what those settings hold is not looked at.
      for (std::string_view name : kCompression)
        if (x.key == name)
          Fail("no compressed meshes (the file uses " + key + ", which the model loader does not support)");
      if (!x.value.IsObject()) Fail("an extension's settings: an object" + Found(x.value));
    }
  }

  JsonValue Member(JsonValue o, const char* key, bool required) {
    JsonValue v = o.Find(key);
    // A missing member has no place of its own, so the failure is reported at the object that
    // should hold it.
    if (!v && required) Fail(std::string("the member \"") + key + "\"");
    return v;
  }

  // The member `key` when present: of the JSON type `is` tests, else a failure expecting `what`.
  JsonValue Typed(JsonValue o, const char* key, bool required, bool (JsonValue::*is)() const, const char* what) {
    JsonValue v = Member(o, key, required);
    // `is` is a pointer to one of JsonValue's type tests, called on the value found; an absent
    // optional member skips the test and is returned empty.
    if (v && !(v.*is)()) {
      Enter e(c_, key);
      Fail(what + Found(v));
    }
    return v;
  }

  JsonValue Obj(JsonValue o, const char* key, bool required = false) {
    return Typed(o, key, required, &JsonValue::IsObject, "an object");
  }

  JsonValue Array(JsonValue o, const char* key, bool required = false, size_t minItems = 0) {
    JsonValue v = Member(o, key, required);
    if (!v) return v;
    Enter e(c_, key);
    if (!v.IsArray()) Fail("an array" + Found(v));
    // Callers ask for 0 or 1 elements, so too few means none, as the message says. A larger
    // minimum would need other words.
    if (v.Size() < minItems) Fail("an array of at least " + std::to_string(minItems) + " element(s) (found an empty one)");
    return v;
  }

  JsonValue Str(JsonValue o, const char* key, bool required = false) {
    return Typed(o, key, required, &JsonValue::IsString, "a string");
  }

  void Num(JsonValue o, const char* key) { Typed(o, key, false, &JsonValue::IsNumber, "a number"); }

  void Bool(JsonValue o, const char* key) { Typed(o, key, false, &JsonValue::IsBool, "true or false"); }

  // A whole number from `lo` to `hi`.
  void Whole(JsonValue o, const char* key, int64_t lo, int64_t hi, bool required = false) {
    JsonValue v = Member(o, key, required);
    if (!v) return;
    // The place and the words only for a failure: most files have none.
    auto fail = [&](const std::string& found) {
      Enter e(c_, key);
      // An upper bound of INT64_MAX reads as no bound: a count of 0 gives "a whole number from 1
      // up (0 is not)", a stride of 3 "from 4 to 252 (3 is not)".
      Fail("a whole number from " + std::to_string(lo) + (hi == INT64_MAX ? " up" : " to " + std::to_string(hi)) + found);
    };
    // `fail` does not come back, because Fail raises; the code below relies on `v` being an
    // integer.
    if (!v.IsInteger()) fail(Found(v));
    bool fits;
    if (v.GetType() == JsonValue::Type::Unsigned) {
      // Kept unsigned, because 9223372036854775808 and above would not fit an int64_t and could
      // pass for a negative number. `lo` is cast only when positive, since a negative one would
      // turn into a huge bound; `hi` must not be negative.
      const uint64_t u = v.ToNlohmann().get<uint64_t>();
      fits = (lo <= 0 || u >= static_cast<uint64_t>(lo)) && u <= static_cast<uint64_t>(hi);
    } else {
      const int64_t i = v.GetInt();
      fits = i >= lo && i <= hi;
    }
    if (!fits) fail(" (" + v.ToNlohmann().dump() + " is not)");
  }

  // An array of `size` numbers (any number of them for 0).
  void Numbers(JsonValue o, const char* key, size_t size) {
    JsonValue v = Member(o, key, false);
    if (!v) return;
    // A size of 0 switches the length test off, as for "weights" or "min". A matrix of 15 numbers
    // fails with "an array of 16 numbers (found 15)".
    if (!v.IsArray() || (size && v.Size() != size)) {
      Enter e(c_, key);
      const std::string what = size ? "an array of " + std::to_string(size) + " numbers" : std::string("an array of numbers");
      Fail(what + (v.IsArray() ? " (found " + std::to_string(v.Size()) + ")" : Found(v)));
    }
    size_t i = 0;
    for (JsonValue x : v.Items()) {
      if (!x.IsNumber()) {
        // The place is built for a bad element only, so long arrays of good numbers cost no more
        // than the type test.
        Enter e(c_, key);
        Enter at(c_, i);
        Fail("a number" + Found(x));
      }
      ++i;
    }
  }

  void StringArray(JsonValue o, const char* key) {
    JsonValue v = Array(o, key);
    if (!v) return;
    Enter e(c_, key);
    size_t i = 0;
    for (JsonValue x : v.Items()) {
      if (!x.IsString()) {
        Enter at(c_, i);
        Fail("a string" + Found(x));
      }
      ++i;
    }
  }

  // The value at the current place: the index of an element of `count` (what one is called: `one`).
  void IndexValue(JsonValue v, size_t count, const std::string& one) {
    // The caller must have entered the value's place already. The callers come here after IsIndex
    // has said no, so in practice this picks the message: the wrong type first, then an index out
    // of range.
    if (!v.IsInteger()) Fail("the index of " + A(one) + ": a whole number" + Found(v));
    if (IsIndex(v, count)) return;
    // With no elements, count - 1 would wrap round to the largest size_t, hence the separate
    // wording.
    const std::string range = count == 0 ? "there is none" : "0 to " + std::to_string(count - 1);
    Fail("the index of " + A(one) + " that exists (" + range + "; " + v.ToNlohmann().dump() + " is not one)");
  }

  // Return whether `v` is the index of an element of `count`.
  static bool IsIndex(JsonValue v, size_t count) {
    // The sign is tested before the cast, so -1 is refused instead of becoming a huge unsigned
    // number. Values that are not integers fall through to the next line and give false.
    if (v.GetType() == JsonValue::Type::Integer) return v.GetInt() >= 0 && static_cast<uint64_t>(v.GetInt()) < count;
    return v.GetType() == JsonValue::Type::Unsigned && v.ToNlohmann().get<uint64_t>() < count;
  }

  // Return `noun` with its article.
  static std::string A(const std::string& noun) {
    // Goes by the first letter: "an accessor", "a buffer view". The noun must not be empty.
    return (std::string("aeiou").find(noun.front()) != std::string::npos ? "an " : "a ") + noun;
  }

  void IndexInto(JsonValue o, const char* key, size_t count, const std::string& one, bool required = false) {
    JsonValue v = Member(o, key, required);
    if (!v || IsIndex(v, count)) return;
    Enter e(c_, key);
    IndexValue(v, count, one);
  }

  void Index(JsonValue o, const char* key, const Collection& c, bool required = false) {
    IndexInto(o, key, Count(c), c.one, required);
  }

  void IndexMember(const JsonValue::Member& m, const Collection& c) {
    // For objects whose keys are data, such as attributes and morph targets; the key found in the
    // file becomes the place.
    if (IsIndex(m.value, Count(c))) return;
    Enter e(c_, std::string(m.key));
    IndexValue(m.value, Count(c), c.one);
  }

  void IndexArray(JsonValue o, const char* key, const Collection& c, bool required = false, size_t minItems = 0) {
    JsonValue a = Array(o, key, required, minItems);
    if (!a) return;
    // Counted once before the loop; the places of the array and of the element are entered only
    // for an index that fails.
    const size_t count = Count(c);
    size_t i = 0;
    for (JsonValue x : a.Items()) {
      if (!IsIndex(x, count)) {
        Enter e(c_, key);
        Enter at(c_, i);
        IndexValue(x, count, c.one);
      }
      ++i;
    }
  }

  // A texture reference: {"index": I, "texCoord": N} (and `extra`, a number, when given).
  void TextureInfo(JsonValue o, const char* key, const char* extra = nullptr) {
    JsonValue t = Obj(o, key);
    if (!t) return;
    Enter e(c_, key);
    Extensions(t);
    // The reference may be left out, but once it is there it must name an existing texture.
    Index(t, "index", kTextures, true);
    Whole(t, "texCoord", 0, INT32_MAX);
    if (extra) Num(t, extra);
  }

  JsonValue root_;
  // Holds the current place, which the Enter objects change as they come and go, and raises the
  // error with it.
  FileContext c_;
  // Filled by Count as collections are first asked for; a linear search is enough for the few
  // there are.
  std::vector<std::pair<const char*, size_t>> counts_;
};

}  // namespace

// A new Schema for each call, so neither the place nor the cached counts carry over to another
// document.
void CheckGltfSchema(JsonValue doc, const std::string& file) { Schema(doc, file).Run(); }

}  // namespace engine
