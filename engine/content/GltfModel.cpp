/*
 * Turns the bytes of a .gltf or .glb file into an object tree with meshes, materials, textures and
 * clips, or into one bare mesh. Load reads the file, ParseModel checks its JSON and gets a
 * tinygltf model from the quick reader or else from tinygltf, and Reader::Build makes the nodes,
 * then the renderers, then the clips. That order matters: renderers refer to node objects and
 * tracks to node paths. Positions, rotations and matrices are mirrored in x on the way.
 * ModelAccess shares ownership of the parsed model, so vertex data put off until later can still
 * be read once the Reader is gone.
 */
#include "engine/content/GltfModel.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/matrix_decompose.hpp>

#include <fcntl.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AnimClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/ContentPath.h"
#include "engine/content/FileContext.h"
#include "engine/content/GlbReader.h"
#include "engine/content/GltfSchema.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Buffers and images larger than this are refused (a phone's model is far smaller).
constexpr uintmax_t kMaxFileBytes = 256u << 20;
// As for content files: deeper trees are refused.
constexpr int kMaxDepth = 100;
// Vertices or keys in one accessor.
constexpr size_t kMaxCount = 1u << 24;

// ---- file access: everything tinygltf reads goes through the content-path rules ----

struct FileAccess {
  // The content root that Resolve works from. The struct reaches the callbacks as tinygltf's
  // `user` pointer, so it has to live as long as the loader runs; ParseModel keeps it on its
  // stack.
  fs::path root;
  std::string dir;      // the model's folder, "" at the root
  std::string problem;  // the first refusal, for the error
};

// Keeps the first reason because later refusals may just follow from it. ParseModel reports this
// text in place of tinygltf's own.
void Refuse(FileAccess& a, const std::string& what) {
  if (a.problem.empty()) a.problem = what;
}

// Resolve a path tinygltf asks for (the model's folder joined with a decoded
// URI); "" when refused, with the reason kept.
fs::path Resolve(FileAccess& a, const std::string& path) {
  // A path that is not plain is turned away before the file system is asked about it.
  if (!IsPlainContentPath(path)) {
    // The error shows the path as the model wrote it, without the folder tinygltf put in front: in
    // the folder "models", "models/../a.bin" is reported as "../a.bin".
    const std::string uri = !a.dir.empty() && path.rfind(a.dir + "/", 0) == 0 ? path.substr(a.dir.size() + 1) : path;
    Refuse(a, "buffer and image paths relative to the model inside the content root (\"" + uri +
                  "\" is not: no absolute paths, \"..\", \".\" or empty parts, backslashes)");
    return {};
  }
  // A failed lookup becomes a refusal here, so the exception does not have to travel through
  // tinygltf's code.
  try {
    return ResolveContentPath(a.root, path, "a buffer or image file");
  } catch (const AssetPathError& e) {
    Refuse(a, e.Expected());
    return {};
  }
}

// Asks Resolve and so has its side effect: a path that cannot be resolved leaves its reason in
// FileAccess, and ParseModel then fails the load with it whatever tinygltf makes of the answer
// false.
bool FileExists(const std::string& path, void* user) {
  // tinygltf tries the model's folder first, then "./": the second try is never ours.
  if (path.rfind("./", 0) == 0) return false;
  return !Resolve(*static_cast<FileAccess*>(user), path).empty();
}

std::string ExpandFilePath(const std::string& path, void*) { return path; }  // no "~" or variables

// Resolves the path again instead of relying on an earlier FileExists call, so a read cannot get
// round the path rules.
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto& a = *static_cast<FileAccess*>(user);
  fs::path real = Resolve(a, path);
  if (real.empty()) return false;
  // Non-blocking, and only a regular file, read to at most the cap (whatever its size says).
  const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::string text, why = "it cannot be opened";
  // The engine:: is needed: inside this unnamed namespace the plain name finds the callback
  // itself. `why` keeps its first text when open fails and is there for the reader to replace when
  // reading fails.
  if (fd < 0 || !engine::ReadWholeFile(fd, text, -1, &why, kMaxFileBytes)) {
    Refuse(a, "a readable buffer or image file of at most 256 MiB at " + path + " (" + why + ")");
    // Just a marker for tinygltf; the real reason is already in FileAccess, which ParseModel looks
    // at first.
    if (err) *err += "refused\n";
    return false;
  }
  out->assign(text.begin(), text.end());
  return true;
}

// tinygltf's callback table has a slot for writing. Loading a model has nothing to write, so the
// answer is a plain failure.
bool WriteWholeFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Images are kept encoded: the viewer decodes them on first use, headless runs never.
struct ImageBytes {
  const tinygltf::Model* model = nullptr;  // being read: its buffers and views come before its images
  // Encoded bytes by image index. An index without an entry is an image that was not read, which
  // TextureFor reports if a texture needs it; TextureFor also takes entries out as it uses them.
  std::map<int, std::vector<uint8_t>> bytes;
};

// Stands in for tinygltf's image decoder: it copies the encoded bytes and decodes nothing, so the
// width, height and pixels of the tinygltf image are not filled in here.
bool KeepImage(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
               const unsigned char* data, int size, void* user) {
  auto& keep = *static_cast<ImageBytes*>(user);
  if (image->bufferView >= 0) {
    // The loader hands over a view's bytes without checking the view against its buffer.
    const tinygltf::Model& m = *keep.model;
    const auto view = static_cast<size_t>(image->bufferView);
    // The order of the tests matters: the view index, then the buffer index, are proved good
    // before the lambda uses them to index.
    const bool inside = view < m.bufferViews.size() && m.bufferViews[view].buffer >= 0 &&
                        static_cast<size_t>(m.bufferViews[view].buffer) < m.buffers.size() && [&] {
                          const auto& bv = m.bufferViews[view];
                          const size_t have = m.buffers[static_cast<size_t>(bv.buffer)].data.size();
                          // Written with a subtraction so that a huge offset and length cannot
                          // wrap round when added. With 100 bytes in the buffer, offset 40 and
                          // length 70, the test is 70 <= 60 and fails; the first half keeps the
                          // subtraction from going below zero.
                          return bv.byteOffset <= have && bv.byteLength <= have - bv.byteOffset;
                        }();
    if (!inside) {
      if (err) *err += "image " + std::to_string(index) + ": its buffer view lies outside its buffer\n";
      return false;
    }
  }
  // The bytes are copied because `data` belongs to the loader. A negative size counts as zero and
  // still makes an entry.
  keep.bytes[index].assign(data, data + std::max(size, 0));
  return true;
}

// ---- conversions to the engine's left-handed space (x mirrored) ----------------

Vec3 MirrorVec(Vec3 v) { return {-v.x, v.y, v.z}; }
// Reads three elements without looking at the size; callers test for exactly three first.
Vec3 V3(const std::vector<double>& d) { return {static_cast<float>(d[0]), static_cast<float>(d[1]), static_cast<float>(d[2])}; }
// Mirroring x keeps the part of a rotation about x and reverses the parts about y and z. A quarter
// turn about y, (w 0.707, y 0.707), becomes (w 0.707, y -0.707), a quarter turn the other way.
Quat MirrorQuat(Quat q) { return {q.w, q.x, -q.y, -q.z}; }
// The mirror is its own inverse, so s * m * s is the same transform seen in mirrored space, and
// the product of two mirrored matrices is the mirror of their product. A translation of (2, 3, 4)
// becomes (-2, 3, 4), as MirrorVec gives, and a pure scale is unchanged.
Mat4 MirrorMat(const Mat4& m) {
  const Mat4 s = glm::scale(Mat4(1), Vec3(-1, 1, 1));
  return s * m * s;
}

// The standard sRGB curve: 0.5 linear gives about 0.735. Values outside 0 to 1 are clamped first,
// infinities included, but a NaN passes through the clamp and the power, and MaterialFor's finite
// test depends on that.
float LinearToSrgb(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

// ---- the reader -----------------------------------------------------------------

// The JSON of the fields the loader sets goes through the registered types'
// declarations; this context answers their in-model references.
class ModelContext final : public FileContext {
 public:
  // The maps are borrowed from the Reader and must outlive the context, which AddComponent makes
  // afresh for one component. The base class gets no asset cache because LoadAsset is overridden
  // here and looks in the map instead.
  ModelContext(std::string file, std::map<std::string, std::shared_ptr<void>>* assets,
               std::map<std::string, Object*>* objects)
      : FileContext(std::move(file), nullptr), assets_(assets), objects_(objects) {}
  // The requested type is not compared with what was stored, and a shared_ptr<void> cannot tell.
  // Whoever adds a key to the map must store the type that the field naming it expects.
  std::shared_ptr<void> LoadAsset(std::type_index, const std::string& path) override {
    auto it = assets_->find(path);
    if (it == assets_->end()) Raise("an asset of the model (" + path + ")");
    return it->second;
  }

 protected:
  Object* FindInFile(const std::string& path) override {
    auto it = objects_->find(path);
    return it == objects_->end() ? nullptr : it->second;
  }
  bool HasObjects() const override { return true; }

 private:
  std::map<std::string, std::shared_ptr<void>>* assets_;
  std::map<std::string, Object*>* objects_;
};

// The file's data, read through its accessors: what the tree is built from
// and, when vertex data is read on first use, what a mesh keeps for later.
class ModelAccess {
 public:
  // `m` must not be null: the reference m_ is bound to the model right here.
  ModelAccess(std::shared_ptr<const tinygltf::Model> m, std::string file) : model_(std::move(m)), m_(*model_), file_(std::move(file)) {}

  // The vertex data of a mesh (with a skin's bind poses), checked; the mesh is named `name`.
  // `asset`: a mesh file's own mesh, whose one primitive needs no sub-mesh of its own.
  Mesh MakeMesh(int mesh, int skin, const std::string& name, bool asset = false) const;
  // A mesh file's mesh: the file's only mesh, unskinned, named `name`.
  Mesh MakeMeshAsset(const std::string& name) const;

 protected:
  // Messages are phrased as what the file should have held, such as "whole triangles on mesh 0
  // primitive 1". The empty pointer means the error names the file and no place in its JSON.
  [[noreturn]] void Fail(const std::string& expected) const { throw LoadError(file_, "", expected); }

  // An accessor's elements, checked against its buffer view and buffer.
  struct View {
    const uint8_t* data = nullptr;  // nullptr: all zeros (no buffer view)
    // `stride` is the distance in bytes from the start of one element to the start of the next,
    // equal to the element's size when tightly packed. A View owns nothing: `data` points into the
    // model's buffer.
    size_t count = 0, stride = 0;
    int components = 0, componentType = 0;
    bool normalized = false;
  };
  View Accessor(int index, const std::string& what, std::initializer_list<int> types) const;
  float Float(const View& v, size_t i, int c) const;
  uint32_t Uint(const View& v, size_t i, int c) const;
  std::vector<float> Floats(const View& v) const;

  // Must stay declared before m_, since members are initialised in this order and m_ refers to
  // *model_. Copying a ModelAccess binds the copy's m_ to the same model and shares its ownership,
  // which is what MeshFor's stored closure needs.
  std::shared_ptr<const tinygltf::Model> model_;
  const tinygltf::Model& m_;
  std::string file_;
};

// Serves for a single Build: the tables by node are filled as the tree grows, image bytes are
// moved out into textures, and the finished tree leaves scratch_ at the end.
class Reader : ModelAccess {
 public:
  // `images` is held by reference, so the caller keeps it alive until Build returns.
  Reader(std::shared_ptr<const tinygltf::Model> m, std::string file, ImageBytes& images, bool vertexDataOnDemand)
      : ModelAccess(std::move(m), std::move(file)), images_(images), onDemand_(vertexDataOnDemand) {}

  LoadedModel Build(const std::string& rootName, const std::vector<std::string>& extensions);

 private:
  void BuildNode(int node, Object& parent, const std::string& parentPath, int depth);
  std::shared_ptr<Mesh> MeshFor(int mesh, int skin, std::vector<int>& materials);
  std::shared_ptr<Material> MaterialFor(int material);
  std::shared_ptr<Texture> TextureFor(int texture);
  // Return how many renderers were added.
  int AddRenderers();
  void AddComponent(Object& o, const char* type, const json& fields);
  std::shared_ptr<ModelClips> Clips();
  // A set, so a feature left out in fifty places is named once, in alphabetical order, in the line
  // Build logs.
  void Ignore(const std::string& what) { ignored_.insert(what); }

  ImageBytes& images_;
  bool onDemand_;
  // The tree grows inside this private scene, and Build takes the root out with Release once
  // nothing can fail any more.
  Scene scratch_{"(model)"};
  std::vector<Object*> objects_;      // by node; nullptr when not in the tree
  std::vector<std::string> paths_;    // by node: slash path from the root
  // The skin belongs in the key because MakeMesh puts its bind poses into the mesh and checks
  // joint indices against its joint count. Two nodes with the same pair share one mesh; the same
  // mesh under another skin is built again.
  std::map<std::pair<int, int>, std::shared_ptr<Mesh>> meshes_;  // by (mesh, skin)
  std::map<int, std::shared_ptr<Material>> materials_;
  std::map<int, std::shared_ptr<Texture>> textures_;
  std::shared_ptr<Material> defaultMaterial_;
  // What {"asset": ...} references in the component JSON resolve to, under keys such as
  // "#mesh/2/-1" (mesh 2, no skin) and "#material/0".
  std::map<std::string, std::shared_ptr<void>> refAssets_;
  // What {"ref": ...} references resolve to, under keys such as "#node/3".
  std::map<std::string, Object*> refObjects_;
  std::set<std::string> ignored_;
  std::set<std::string> hidden_;  // track paths that reach another node
  // Set by Build before the nodes are made; Clips looks track paths up from here.
  Object* root_ = nullptr;
};

// Bytes in one component. 0 marks a type the readers below have no case for, such as tinygltf's
// INT and DOUBLE, and Accessor refuses those.
int ComponentSize(int type) {
  switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
  }
}

// The gate for accessor data: it checks the indices, counts, offsets and strides, so Float, Uint
// and Floats can read any element below `count` without checks of their own. `types` lists the
// element types the caller takes; a caller that cares about the component type tests it
// afterwards.
ModelAccess::View ModelAccess::Accessor(int index, const std::string& what, std::initializer_list<int> types) const {
  const std::string at = what + " (accessor " + std::to_string(index) + ")";
  if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) Fail("an accessor for " + at + " that exists");
  const tinygltf::Accessor& a = m_.accessors[static_cast<size_t>(index)];
  if (a.sparse.isSparse) Fail("accessors without sparse storage for " + at);
  View v;
  v.componentType = a.componentType;
  v.normalized = a.normalized;
  v.count = a.count;
  const int csize = ComponentSize(a.componentType);
  v.components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type));
  if (csize == 0 || v.components <= 0) Fail("a known component type and element type for " + at);
  if (std::find(types.begin(), types.end(), a.type) == types.end()) Fail("another element type for " + at);
  // The cap also bounds memory, since an accessor without a buffer view needs no bytes in the file
  // to claim a large count.
  if (v.count == 0 || v.count > kMaxCount) Fail("between 1 and 16777216 elements for " + at);
  // Bytes of one element: a VEC3 of floats is 4 * 3 = 12.
  const size_t elem = static_cast<size_t>(csize) * static_cast<size_t>(v.components);
  v.stride = elem;
  // In glTF an accessor without a buffer view holds zeros. `data` stays nullptr, and the readers
  // below answer 0 for it.
  if (a.bufferView < 0) return v;  // zeros
  if (static_cast<size_t>(a.bufferView) >= m_.bufferViews.size()) Fail("a buffer view that exists for " + at);
  const tinygltf::BufferView& bv = m_.bufferViews[static_cast<size_t>(a.bufferView)];
  if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m_.buffers.size()) Fail("a buffer that exists for " + at);
  const auto& buf = m_.buffers[static_cast<size_t>(bv.buffer)].data;
  // The offset is tested first, so that the subtraction cannot wrap round.
  if (bv.byteOffset > buf.size() || bv.byteLength > buf.size() - bv.byteOffset)
    Fail("a buffer view inside its buffer for " + at);
  // A byteStride of 0 means none was given, and the tight stride set above stays.
  if (bv.byteStride != 0) {
    if (bv.byteStride < elem || bv.byteStride > 252) Fail("a byte stride of at least one element (and at most 252) for " + at);
    v.stride = bv.byteStride;
  }
  if (a.byteOffset % static_cast<size_t>(csize) != 0) Fail("an aligned byte offset for " + at);
  // Last byte read: offset + stride * (count - 1) + elem, within the view (no overflow: count <= 2^24, stride <= 252).
  const size_t span = v.stride * (v.count - 1) + elem;
  // The last element needs no padding after it. Three VEC3 floats at stride 16 span 16 * 2 + 12 =
  // 44 bytes, not 48: a 44-byte view holds them at offset 0, while at offset 4 just 40 bytes are
  // left and they are refused.
  if (a.byteOffset > bv.byteLength || span > bv.byteLength - a.byteOffset)
    Fail("an accessor inside its buffer view for " + at + ": " + std::to_string(v.count) + " elements do not fit");
  v.data = buf.data() + bv.byteOffset + a.byteOffset;
  return v;
}

// Reads component `c` of element `i` as a float, for a View that Accessor returned. Normalized
// integers are scaled to 0..1, or to -1..1 when signed; others keep their whole value.
float ModelAccess::Float(const View& v, size_t i, int c) const {
  if (!v.data) return 0;
  const uint8_t* p = v.data + v.stride * i + static_cast<size_t>(c) * static_cast<size_t>(ComponentSize(v.componentType));
  switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
      float f;
      // memcpy, here and below, because the address need not be aligned for the type: Accessor
      // tests the accessor's own offset, while the buffer view's offset adds to it.
      std::memcpy(&f, p, 4);
      return f;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return v.normalized ? *p / 255.0f : *p;
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
      auto s = static_cast<int8_t>(*p);
      // The signed range has one more value below zero than above: -128 / 127 is about -1.008, so
      // the result is held at -1. The 16-bit case does the same with -32768.
      return v.normalized ? std::max(s / 127.0f, -1.0f) : s;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t u;
      std::memcpy(&u, p, 2);
      return v.normalized ? u / 65535.0f : u;
    }
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
      int16_t s;
      std::memcpy(&s, p, 2);
      return v.normalized ? std::max(s / 32767.0f, -1.0f) : s;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t u;
      std::memcpy(&u, p, 4);
      return static_cast<float>(u);
    }
  }
  // Not reached for a View from Accessor, which refuses the component types without a case here.
  return 0;
}

// Reads an index or joint number exactly, where a float would round large values. The normalized
// flag has no effect here.
uint32_t ModelAccess::Uint(const View& v, size_t i, int c) const {
  if (!v.data) return 0;
  const uint8_t* p = v.data + v.stride * i + static_cast<size_t>(c) * static_cast<size_t>(ComponentSize(v.componentType));
  switch (v.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
      uint16_t u;
      std::memcpy(&u, p, 2);
      return u;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
      uint32_t u;
      std::memcpy(&u, p, 4);
      return u;
    }
  }
  return UINT32_MAX;  // not an unsigned type: callers refuse it first
}

// Flattens a View into count * components floats, so component c of element k is at k * components
// + c. A NaN or an infinity fails the load, so callers can compute with the values without testing
// them again.
std::vector<float> ModelAccess::Floats(const View& v) const {
  std::vector<float> out;
  if (v.data && v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
    // Floats as they are (the common case): copied element by element, checked once.
    const size_t n = static_cast<size_t>(v.components);
    out.resize(v.count * n);
    // Tightly packed data, such as VEC3 at stride 12, goes over in one copy; interleaved data
    // needs a copy for each element to skip the bytes between.
    if (v.stride == 4 * n) std::memcpy(out.data(), v.data, out.size() * 4);
    else
      for (size_t i = 0; i < v.count; ++i) std::memcpy(&out[i * n], v.data + v.stride * i, 4 * n);
    for (const float f : out)
      if (!std::isfinite(f)) Fail("finite numbers in every accessor");
    return out;
  }
  // Integer components and accessors without data come this way, converted one by one by Float.
  out.reserve(v.count * static_cast<size_t>(v.components));
  for (size_t i = 0; i < v.count; ++i)
    for (int c = 0; c < v.components; ++c) {
      float f = Float(v, i, c);
      if (!std::isfinite(f)) Fail("finite numbers in every accessor");
      out.push_back(f);
    }
  return out;
}

// The types Uint has a case for. MakeMesh asks this about joints and indices before it reads them
// with Uint.
bool UnsignedType(int t) {
  return t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
         t == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// An unnamed node 3 becomes "Node 3", and "arm/left" becomes "arm_left"; a slash left in the name
// would look like two levels in a track's path.
std::string NodeName(const tinygltf::Node& n, int index) {
  std::string name = n.name.empty() ? "Node " + std::to_string(index) : n.name;
  std::replace(name.begin(), name.end(), '/', '_');  // names are path parts
  return name;
}

// ---- the tree ---------------------------------------------------------------------

void Reader::BuildNode(int index, Object& parent, const std::string& parentPath, int depth) {
  if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size()) Fail("child nodes that exist (node " + std::to_string(index) + " does not)");
  // Scene roots come in at depth 1. The limit also bounds this function's own recursion.
  if (depth > kMaxDepth) Fail("a node tree at most 100 levels deep");
  const size_t i = static_cast<size_t>(index);
  // The entry is set below before the children are visited, so a loop is caught on its second
  // visit: with node 0 above 1 and 1 above 0, the third call finds objects_[0] filled. A scene
  // that lists one node twice ends here too.
  if (objects_[i]) Fail("a node tree: node " + std::to_string(index) + " has two parents or is its own ancestor");
  const tinygltf::Node& n = m_.nodes[i];
  Object& o = scratch_.CreateObject(NodeName(n, index), &parent);
  objects_[i] = &o;
  // Paths leave out the model's root, since the top nodes get an empty parentPath: "Hips", then
  // "Hips/Spine". Clips looks them up from root_, so the two must agree.
  paths_[i] = parentPath.empty() ? o.Name() : parentPath + "/" + o.Name();
  refObjects_["#node/" + std::to_string(index)] = &o;

  Vec3 t(0), s(1);
  Quat r(1, 0, 0, 0);
  if (n.matrix.size() == 16) {
    Mat4 m;
    // glTF stores matrices by columns, as glm does: element 13 goes to m[3][1], the y of the
    // translation.
    for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = static_cast<float>(n.matrix[static_cast<size_t>(k)]);
    Vec3 skew;
    Vec4 persp;
    // The matrix is mirrored before it is split, so s, r and t come out in the engine's space and
    // need no MirrorVec or MirrorQuat. Any skew or perspective found is dropped.
    if (!glm::decompose(MirrorMat(m), s, r, t, skew, persp)) Fail("node matrices that are placements (node " + std::to_string(index) + ")");
  } else {
    if (n.translation.size() == 3) t = MirrorVec(V3(n.translation));
    // The file stores x, y, z, w, while Quat takes w first: [0, 0, 0, 1] becomes Quat(1, 0, 0, 0),
    // no rotation.
    if (n.rotation.size() == 4)
      r = MirrorQuat(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                          static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    // Scale is not mirrored: it acts along the axes, and the two sign changes in x cancel out.
    if (n.scale.size() == 3) s = V3(n.scale);
  }
  // The JSON holds doubles, so a value that was finite there, such as 1e300, may not be finite as
  // a float.
  for (int k = 0; k < 3; ++k)
    if (!std::isfinite(t[k]) || !std::isfinite(s[k])) Fail("finite placements (node " + std::to_string(index) + ")");
  // Checked before the division below, which would turn a zero quaternion into NaN. Other lengths
  // are accepted and normalised.
  const float len = glm::length(r);
  if (!std::isfinite(len) || len < 1e-6f) Fail("rotations of non-zero length (node " + std::to_string(index) + ")");
  o.SetLocalPosition(t);
  o.SetLocalRotation(r / len);
  o.SetLocalScale(s);
  if (!n.weights.empty()) Ignore("morph targets");
  // Children are made in the file's order, which settles which of two siblings of the same name
  // comes first. Build sized paths_ beforehand, so the reference passed down stays valid during
  // the recursion.
  for (int c : n.children) BuildNode(c, o, paths_[i], depth + 1);
}

// ---- meshes -------------------------------------------------------------------------

bool Drawn(const tinygltf::Primitive& p) {
  // MeshFor, AddRenderers, MakeMesh and MakeMeshAsset all ask this one question. The first two
  // collect material slots and MakeMesh makes sub-meshes; if they skipped different primitives,
  // slot n would no longer belong to sub-mesh n.
  return p.mode == TINYGLTF_MODE_TRIANGLES || p.mode == TINYGLTF_MODE_TRIANGLE_STRIP || p.mode == TINYGLTF_MODE_TRIANGLE_FAN;
}

// Returns the accessor index, or -1 when the attribute is absent. Callers test for below 0, so a
// negative index in the file counts as absent too.
int Attribute(const tinygltf::Primitive& p, const char* name) {
  auto it = p.attributes.find(name);
  return it == p.attributes.end() ? -1 : it->second;
}

// What a mesh needs at once (its material slots and what is left out of it),
// and its vertex data now or, on demand, when it is first drawn.
std::shared_ptr<Mesh> Reader::MeshFor(int meshIndex, int skinIndex, std::vector<int>& slots) {
  // MakeMesh indexes the mesh without a check of its own and relies on this one.
  if (meshIndex < 0 || static_cast<size_t>(meshIndex) >= m_.meshes.size()) Fail("meshes that exist (mesh " + std::to_string(meshIndex) + " does not)");
  const tinygltf::Mesh& gm = m_.meshes[static_cast<size_t>(meshIndex)];
  slots.clear();
  for (size_t p = 0; p < gm.primitives.size(); ++p) {
    const tinygltf::Primitive& prim = gm.primitives[p];
    if (!Drawn(prim)) {
      Ignore("points and lines");
      continue;
    }
    if (!prim.targets.empty()) Ignore("morph targets");
    // Tested here although Accessor would refuse it too: with vertex data on demand MakeMesh runs
    // much later, and a missing POSITION should fail the load itself.
    if (Attribute(prim, "POSITION") < 0) Fail("a POSITION attribute on mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p));
    if (Attribute(prim, "TEXCOORD_1") >= 0) Ignore("second uv sets");
    if (Attribute(prim, "COLOR_0") >= 0) Ignore("vertex colours");
    if (Attribute(prim, "JOINTS_1") >= 0) Ignore("more than four joints a vertex");
    // One slot for each drawn primitive, in order, with -1 for no material. Triangles with
    // material 2, lines with 5 and triangles with 0 give the slots 2, 0.
    slots.push_back(prim.material);
  }
  std::string name = gm.name.empty() ? "Mesh " + std::to_string(meshIndex) : gm.name;
  if (!onDemand_) return std::make_shared<Mesh>(MakeMesh(meshIndex, skinIndex, name));
  // The closure captures its own ModelAccess and not `this`, because the Reader is gone when Load
  // returns. It keeps the whole parsed model in memory for as long as it exists, and bad vertex
  // data raises its LoadError when the closure runs.
  return std::make_shared<Mesh>(name, [access = ModelAccess(model_, file_), meshIndex, skinIndex, name] {
    return access.MakeMesh(meshIndex, skinIndex, name);
  });
}

// Joins the drawn primitives into one vertex list and one index list, with a sub-mesh for each.
// Both indices must have been checked by the caller; a negative skinIndex means unskinned, and
// joints and weights are then not read.
Mesh ModelAccess::MakeMesh(int meshIndex, int skinIndex, const std::string& name, bool asset) const {
  const tinygltf::Mesh& gm = m_.meshes[static_cast<size_t>(meshIndex)];
  const tinygltf::Skin* skin = skinIndex >= 0 ? &m_.skins[static_cast<size_t>(skinIndex)] : nullptr;
  MeshData d;
  // Uvs are one list for the whole mesh. If any primitive has them, those without are filled with
  // zeros so the list keeps step with the positions; if none has, the list stays empty.
  bool anyUv = false;
  for (size_t p = 0; p < gm.primitives.size(); ++p)
    anyUv = anyUv || gm.primitives[p].attributes.count("TEXCOORD_0");
  for (size_t p = 0; p < gm.primitives.size(); ++p) {
    const tinygltf::Primitive& prim = gm.primitives[p];
    const std::string what = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(p);
    if (!Drawn(prim)) continue;
    auto attr = [&](const char* name) { return Attribute(prim, name); };
    View pos = Accessor(attr("POSITION"), what + " POSITION", {TINYGLTF_TYPE_VEC3});
    // `base` is where this primitive's vertices start in the joined lists. Its indices count from
    // 0 and get `base` added further down.
    const size_t n = pos.count, base = d.positions.size();
    if (base + n > kMaxCount) Fail("at most 16777216 vertices a mesh");
    auto sameCount = [&](const View& v, const char* name) {
      if (v.count != n) Fail(std::string(name) + " with one element per vertex on " + what);
    };
    std::vector<float> f = Floats(pos);
    d.positions.reserve(base + n);
    d.normals.reserve(base + n);
    for (size_t k = 0; k < n; ++k) d.positions.push_back(MirrorVec({f[3 * k], f[3 * k + 1], f[3 * k + 2]}));
    bool hasNormals = attr("NORMAL") >= 0;
    if (hasNormals) {
      View nv = Accessor(attr("NORMAL"), what + " NORMAL", {TINYGLTF_TYPE_VEC3});
      sameCount(nv, "NORMAL");
      f = Floats(nv);
      for (size_t k = 0; k < n; ++k) d.normals.push_back(MirrorVec({f[3 * k], f[3 * k + 1], f[3 * k + 2]}));
    } else {
      // Zeros to add to: each triangle adds its normal to its three corners, and the sums are
      // normalised once the primitive is done.
      d.normals.resize(base + n, Vec3(0));  // made from the triangles below
    }
    if (attr("TEXCOORD_0") >= 0) {
      View uv = Accessor(attr("TEXCOORD_0"), what + " TEXCOORD_0", {TINYGLTF_TYPE_VEC2});
      sameCount(uv, "TEXCOORD_0");
      f = Floats(uv);
      // glTF counts v from the top of the image; it is turned over here, so 0.25 becomes 0.75.
      for (size_t k = 0; k < n; ++k) d.uvs.emplace_back(f[2 * k], 1 - f[2 * k + 1]);
    } else if (anyUv) {
      d.uvs.resize(base + n, Vec2(0));
    }
    if (skin) {
      // Joints and weights must cover each vertex of a skinned mesh, so there is no filling in as
      // there is for uvs.
      if (attr("JOINTS_0") < 0 || attr("WEIGHTS_0") < 0) Fail("JOINTS_0 and WEIGHTS_0 on " + what + " (its node has a skin)");
      View jv = Accessor(attr("JOINTS_0"), what + " JOINTS_0", {TINYGLTF_TYPE_VEC4});
      View wv = Accessor(attr("WEIGHTS_0"), what + " WEIGHTS_0", {TINYGLTF_TYPE_VEC4});
      sameCount(jv, "JOINTS_0");
      sameCount(wv, "WEIGHTS_0");
      // With 32-bit joints ruled out, the cast to uint16_t below loses nothing.
      if (!UnsignedType(jv.componentType) || jv.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        Fail("unsigned bytes or shorts in JOINTS_0 of " + what);
      f = Floats(wv);
      const size_t joints = skin->joints.size();
      for (size_t k = 0; k < n; ++k) {
        std::array<uint16_t, 4> js{};
        Vec4 w(f[4 * k], f[4 * k + 1], f[4 * k + 2], f[4 * k + 3]);
        w = glm::max(w, Vec4(0));
        for (int c = 0; c < 4; ++c) {
          uint32_t j = Uint(jv, k, c);
          if (w[c] == 0) j = 0;  // an unused joint may name anything
          if (j >= joints) Fail("joint indices within the skin's " + std::to_string(joints) + " joints on " + what);
          js[static_cast<size_t>(c)] = static_cast<uint16_t>(j);
        }
        // Weights are scaled to add up to 1: four of 0.5 become 0.25 each. When they are all zero
        // the vertex follows joint 0 in full, as the loop above has already set its four joint
        // numbers to 0.
        const float sum = w.x + w.y + w.z + w.w;
        w = sum > 0 ? w / sum : Vec4(1, 0, 0, 0);
        d.joints.push_back(js);
        d.weights.push_back(w);
      }
    }
    // Triangles, turned round for the mirror (fronts stay fronts).
    std::vector<uint32_t> idx;
    if (prim.indices >= 0) {
      View iv = Accessor(prim.indices, what + " indices", {TINYGLTF_TYPE_SCALAR});
      if (!UnsignedType(iv.componentType)) Fail("unsigned integer indices on " + what);
      idx.reserve(iv.count);
      for (size_t k = 0; k < iv.count; ++k) {
        uint32_t x = Uint(iv, k, 0);
        // Compared with this primitive's own count, before `base` is added, so an index cannot
        // reach into the vertices of another primitive.
        if (x >= n) Fail("indices below the vertex count (" + std::to_string(n) + ") on " + what);
        idx.push_back(x);
      }
    } else {
      // Without indices the vertices are used in order, as if the file had listed 0, 1, 2 and so
      // on.
      for (size_t k = 0; k < n; ++k) idx.push_back(static_cast<uint32_t>(k));
    }
    std::vector<uint32_t> tris;
    if (prim.mode == TINYGLTF_MODE_TRIANGLES) {
      if (idx.size() % 3 != 0) Fail("whole triangles on " + what);
      tris = std::move(idx);
    } else if (prim.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      for (size_t k = 2; k < idx.size(); ++k) {
        // Each further index of a strip makes a triangle with the two before it, and odd steps
        // swap the first two to keep the winding. Indices 0, 1, 2, 3 give (0, 1, 2) and (2, 1, 3).
        if (k % 2 == 0) tris.insert(tris.end(), {idx[k - 2], idx[k - 1], idx[k]});
        else tris.insert(tris.end(), {idx[k - 1], idx[k - 2], idx[k]});
      }
    } else {
      // A fan shares its first index: 0, 1, 2, 3 give (0, 1, 2) and (0, 2, 3). Fewer than three
      // indices give no triangle, here and for strips.
      for (size_t k = 2; k < idx.size(); ++k) tris.insert(tris.end(), {idx[0], idx[k - 1], idx[k]});
    }
    SubMesh sm;
    sm.firstIndex = static_cast<uint32_t>(d.indices.size());
    d.indices.reserve(d.indices.size() + tris.size());
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
      const uint32_t a = static_cast<uint32_t>(base) + tris[k], b = static_cast<uint32_t>(base) + tris[k + 1],
                     c = static_cast<uint32_t>(base) + tris[k + 2];
      // The mirror reverses the winding, so the last two corners are swapped to turn it back.
      d.indices.insert(d.indices.end(), {a, c, b});
      if (!hasNormals) {
        // Normals the file left out: area-weighted from the (mirrored) triangles,
        // whose fronts follow cross(b - a, c - a) once turned round.
        const Vec3 nrm = glm::cross(d.positions[c] - d.positions[a], d.positions[b] - d.positions[a]);
        // `nrm` is as long as twice the triangle's area, so adding it unnormalised gives the
        // weighting. For a = (0, 0, 0), b = (1, 0, 0), c = (0, 1, 0) in the file, b is mirrored to
        // (-1, 0, 0) and the product is (0, 0, 1), the side the file's triangle faced.
        d.normals[a] += nrm;
        d.normals[b] += nrm;
        d.normals[c] += nrm;
      }
    }
    sm.indexCount = static_cast<uint32_t>(d.indices.size()) - sm.firstIndex;
    if (!hasNormals)
      for (size_t k = base; k < base + n; ++k) {
        const float l = glm::length(d.normals[k]);
        // A vertex in no triangle, or whose normals cancel out, has a sum of zero; it gets
        // straight up instead of a division by zero.
        d.normals[k] = l > 0 ? d.normals[k] / l : Vec3(0, 1, 0);
      }
    // Added even when the primitive gave no triangle, so sub-meshes still match the material slots
    // one for one.
    d.subMeshes.push_back(sm);
  }
  if (skin) {
    const size_t joints = skin->joints.size();
    // Identity is glTF's default for a skin that gives no inverse bind matrices.
    d.bindPoses.assign(joints, Mat4(1));
    if (skin->inverseBindMatrices >= 0) {
      View bv = Accessor(skin->inverseBindMatrices, "skin inverse bind matrices", {TINYGLTF_TYPE_MAT4});
      // More matrices than joints are accepted and the rest ignored.
      if (bv.count < joints) Fail("an inverse bind matrix for every joint of a skin");
      std::vector<float> f = Floats(bv);
      for (size_t k = 0; k < joints; ++k) {
        Mat4 m;
        for (int e = 0; e < 16; ++e) m[e / 4][e % 4] = f[16 * k + static_cast<size_t>(e)];
        // Mirrored like the nodes and the vertices; a bind pose left in the file's space would not
        // fit the mirrored joints.
        d.bindPoses[k] = MirrorMat(m);
      }
    }
  }
  // One sub-mesh over every index is what a mesh of no sub-meshes means.
  if (asset && d.subMeshes.size() == 1) d.subMeshes.clear();
  // The Mesh constructor does not know the file, so its complaint is raised again as a LoadError
  // that names it.
  try {
    return Mesh(name, std::move(d));
  } catch (const Error& e) {
    Fail(std::string("consistent mesh data (") + e.what() + ")");
  }
}

// Takes the one mesh as stored: nodes are not looked at, so a placement in the file does not move
// the vertices. It bypasses MeshFor and therefore repeats its POSITION check, and also insists on
// something drawable.
Mesh ModelAccess::MakeMeshAsset(const std::string& name) const {
  if (m_.meshes.size() != 1)
    Fail("a mesh file of one mesh (it has " + std::to_string(m_.meshes.size()) + "; a file of several is a model)");
  const tinygltf::Mesh& gm = m_.meshes[0];
  bool drawn = false;
  for (size_t p = 0; p < gm.primitives.size(); ++p) {
    if (!Drawn(gm.primitives[p])) continue;
    drawn = true;
    if (Attribute(gm.primitives[p], "POSITION") < 0) Fail("a POSITION attribute on mesh 0 primitive " + std::to_string(p));
  }
  if (!drawn) Fail("a mesh of triangles (its primitives are points and lines only, which the renderer does not draw)");
  return MakeMesh(0, -1, name, true);
}

std::shared_ptr<Texture> Reader::TextureFor(int index) {
  if (auto it = textures_.find(index); it != textures_.end()) return it->second;
  if (index < 0 || static_cast<size_t>(index) >= m_.textures.size()) Fail("textures that exist (texture " + std::to_string(index) + " does not)");
  const int source = m_.textures[static_cast<size_t>(index)].source;
  if (source < 0 || static_cast<size_t>(source) >= m_.images.size())
    Fail("an image for texture " + std::to_string(index) + " (a PNG or JPEG source)");
  // Two textures of one image share it.
  for (const auto& [i, other] : textures_)
    if (m_.textures[static_cast<size_t>(i)].source == source) return textures_[index] = other;
  const tinygltf::Image& img = m_.images[static_cast<size_t>(source)];
  // Each image's bytes can be taken once. The loop above must therefore come first: a second
  // texture of the same image would find no entry here and fail.
  auto bytes = images_.bytes.find(source);
  if (bytes == images_.bytes.end())
    Fail("image " + std::to_string(source) + (img.uri.empty() ? std::string() : " (\"" + img.uri + "\")") +
         ": the image is missing or could not be read");
  const std::string name = img.name.empty() ? "Image " + std::to_string(source) : img.name;
  // The bytes are moved, not copied, and the emptied entry is erased afterwards.
  auto t = Texture::FromEncoded(name, std::move(bytes->second), file_ + " image " + std::to_string(source));
  images_.bytes.erase(bytes);
  textures_[index] = t;
  return t;
}

// Returns the same Material object for the same index, so renderers share it. Any negative index
// means no material and gets one "Default" for the whole model.
std::shared_ptr<Material> Reader::MaterialFor(int index) {
  if (index < 0) {
    if (!defaultMaterial_) defaultMaterial_ = std::make_shared<Material>("Default");
    return defaultMaterial_;
  }
  if (auto it = materials_.find(index); it != materials_.end()) return it->second;
  if (static_cast<size_t>(index) >= m_.materials.size()) Fail("materials that exist (material " + std::to_string(index) + " does not)");
  const tinygltf::Material& gm = m_.materials[static_cast<size_t>(index)];
  auto mat = std::make_shared<Material>(gm.name.empty() ? "Material " + std::to_string(index) : gm.name);
  const auto& pbr = gm.pbrMetallicRoughness;
  if (pbr.baseColorFactor.size() == 4) {
    // The file's factors are linear; the engine's colours are as shown.
    Color c{LinearToSrgb(static_cast<float>(pbr.baseColorFactor[0])), LinearToSrgb(static_cast<float>(pbr.baseColorFactor[1])),
            LinearToSrgb(static_cast<float>(pbr.baseColorFactor[2])),
            std::clamp(static_cast<float>(pbr.baseColorFactor[3]), 0.0f, 1.0f)};
    // One test covers the four channels: they are clamped, so the sum cannot overflow, and a NaN
    // in any of them makes the sum NaN.
    if (!std::isfinite(c.r + c.g + c.b + c.a)) Fail("finite base colours");
    mat->color = c;
  }
  if (pbr.baseColorTexture.index >= 0) {
    mat->SetMainTexture(TextureFor(pbr.baseColorTexture.index));
    if (pbr.baseColorTexture.texCoord != 0) Ignore("second uv sets");
  }
  // 1 is glTF's default for both factors, so just files that say something different are noted.
  if (pbr.metallicRoughnessTexture.index >= 0 || pbr.metallicFactor != 1 || pbr.roughnessFactor != 1) Ignore("metallic-roughness");
  if (gm.normalTexture.index >= 0) Ignore("normal textures");
  if (gm.occlusionTexture.index >= 0) Ignore("occlusion");
  if (gm.emissiveTexture.index >= 0 ||
      std::any_of(gm.emissiveFactor.begin(), gm.emissiveFactor.end(), [](double e) { return e != 0; }))
    Ignore("emission");
  if (gm.alphaMode == "MASK") Ignore("alpha masks");
  if (gm.doubleSided) Ignore("double sides");
  materials_[index] = mat;
  return mat;
}

// Sets the fields through the registered type's own declarations, as JSON, so this loader needs no
// knowledge of the component classes. The assets and objects named in `fields` must already be in
// refAssets_ and refObjects_.
void Reader::AddComponent(Object& o, const char* type, const json& fields) {
  const TypeInfo* info = TypeRegistry::Find(type);
  if (!info || !info->create) Fail(std::string("the engine's types registered to load a model (") + type + " is not)");
  Component& c = o.AddComponent(*info);
  ModelContext ctx(file_, &refAssets_, &refObjects_);
  const JsonDocument doc = JsonDocument::From(fields);
  for (const JsonValue::Member& m : doc.Root().SortedMembers()) {
    const FieldInfo* f = info->FindField(std::string(m.key));
    if (!f) Fail("a field " + std::string(m.key) + " on " + type);
    f->ops->load(f->address(c), m.value, ctx);
  }
  // Called once, after the last field, so the component sees the fields together and not half set.
  c.OnFieldsApplied();
}

// Runs after the whole tree exists, because a skin may name joints that come later in the node
// list than the mesh that uses them.
int Reader::AddRenderers() {
  int added = 0;
  for (size_t i = 0; i < m_.nodes.size(); ++i) {
    const tinygltf::Node& n = m_.nodes[i];
    Object* o = objects_[i];
    if (!o || n.mesh < 0) continue;
    int skin = n.skin;
    // This check has to come before MeshFor: MakeMesh indexes the skin list without one.
    if (skin >= 0 && static_cast<size_t>(skin) >= m_.skins.size()) Fail("skins that exist (skin " + std::to_string(skin) + " does not)");
    if (skin >= 0) {
      const tinygltf::Skin& s = m_.skins[static_cast<size_t>(skin)];
      if (s.joints.empty()) Fail("skins with joints (skin " + std::to_string(skin) + " has none)");
      if (s.joints.size() > static_cast<size_t>(kMaxJoints))
        Fail("skins of at most 64 joints (skin " + std::to_string(skin) + " has " + std::to_string(s.joints.size()) + ")");
    }
    std::vector<int> slots;
    // A null pointer on first use of the pair. The reference stays valid while the map grows, so
    // the new mesh can be assigned through it.
    auto& mesh = meshes_[{n.mesh, skin}];
    // MeshFor fills `slots` when it builds. For a mesh already built, the else branch collects the
    // same slots again from the primitives, whose mesh index was checked the first time.
    if (!mesh) mesh = MeshFor(n.mesh, skin, slots);
    else
      for (const auto& p : m_.meshes[static_cast<size_t>(n.mesh)].primitives)
        if (Drawn(p)) slots.push_back(p.material);
    if (slots.empty()) continue;  // nothing drawable: points and lines only
    ++added;
    const std::string meshRef = "#mesh/" + std::to_string(n.mesh) + "/" + std::to_string(skin);
    refAssets_[meshRef] = mesh;
    json materials = json::array();
    for (int s : slots) {
      const std::string ref = "#material/" + std::to_string(s);
      refAssets_[ref] = MaterialFor(s);
      // The doubled braces make the object {"asset": ref}; nlohmann would read a single pair as an
      // array of two strings.
      materials.push_back({{"asset", ref}});
    }
    if (skin < 0) {
      AddComponent(*o, "MeshFilter", {{"mesh", {{"asset", meshRef}}}});
      AddComponent(*o, "MeshRenderer", {{"materials", materials}});
      continue;
    }
    const tinygltf::Skin& s = m_.skins[static_cast<size_t>(skin)];
    json bones = json::array();
    std::set<const Object*> jointSet;
    for (int j : s.joints) {
      // Joints must be in the built tree, not just in the file: a node outside the scene has no
      // Object for a bone to refer to.
      if (j < 0 || static_cast<size_t>(j) >= m_.nodes.size() || !objects_[static_cast<size_t>(j)])
        Fail("skin joints that are nodes of the scene (skin " + std::to_string(skin) + ", node " + std::to_string(j) + ")");
      // Bones keep the skin's order, since the joint numbers in the vertices and the bind poses
      // both count by it.
      bones.push_back({{"ref", "#node/" + std::to_string(j)}});
      jointSet.insert(objects_[static_cast<size_t>(j)]);
    }
    // The rig's top: the skeleton the file names, or the first joint with no joint above it.
    int top = s.skeleton >= 0 && static_cast<size_t>(s.skeleton) < m_.nodes.size() && objects_[static_cast<size_t>(s.skeleton)]
                  ? s.skeleton
                  : -1;
    // Skipped when the file's skeleton node is in the tree. Otherwise each joint's ancestors are
    // searched for another joint: with Spine under Hips and the joints listed as Spine, Hips,
    // Spine is passed over and Hips is taken.
    for (size_t k = 0; top < 0 && k < s.joints.size(); ++k) {
      const Object* p = objects_[static_cast<size_t>(s.joints[k])]->Parent();
      while (p && !jointSet.count(p)) p = p->Parent();
      if (!p) top = s.joints[k];
    }
    AddComponent(*o, "SkinnedMeshRenderer",
                 {{"mesh", {{"asset", meshRef}}},
                  {"materials", materials},
                  {"bones", bones},
                  {"rootBone", top >= 0 ? json{{"ref", "#node/" + std::to_string(top)}} : json(nullptr)}});
  }
  return added;
}

// ---- clips -------------------------------------------------------------------------

std::shared_ptr<ModelClips> Reader::Clips() {
  auto clips = std::make_shared<ModelClips>();
  std::set<std::string> names;
  for (size_t a = 0; a < m_.animations.size(); ++a) {
    const tinygltf::Animation& ga = m_.animations[a];
    AnimClip clip;
    clip.name = ga.name.empty() ? "Animation " + std::to_string(a) : ga.name;
    // Names are compared after unnamed animations get theirs, so an animation called "Animation 1"
    // clashes with an unnamed one in second place.
    if (!names.insert(clip.name).second) Fail("animations of different names (\"" + clip.name + "\" is used twice)");
    clip.length = 0;
    for (size_t ch = 0; ch < ga.channels.size(); ++ch) {
      const tinygltf::AnimationChannel& c = ga.channels[ch];
      const std::string what = "animation " + std::to_string(a) + " channel " + std::to_string(ch);
      if (c.target_path == "weights") {
        Ignore("morph targets");
        continue;
      }
      AnimTrack track;
      if (c.target_path == "translation") track.property = AnimProperty::LocalPosition;
      else if (c.target_path == "rotation") track.property = AnimProperty::LocalRotation;
      else if (c.target_path == "scale") track.property = AnimProperty::LocalScale;
      else Fail("a translation, rotation, scale or weights target on " + what);
      if (c.target_node < 0 || static_cast<size_t>(c.target_node) >= m_.nodes.size())
        Fail("a target node that exists on " + what);
      // The track is left out without an error. The clip itself stays, even if it ends up with no
      // tracks.
      if (!objects_[static_cast<size_t>(c.target_node)]) continue;  // a node outside the scene
      if (c.sampler < 0 || static_cast<size_t>(c.sampler) >= ga.samplers.size()) Fail("a sampler that exists on " + what);
      const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(c.sampler)];
      bool cubic = false;
      if (s.interpolation == "STEP") track.step = true;
      else if (s.interpolation == "CUBICSPLINE") {
        cubic = true;  // the key values, blended linearly
        Ignore("cubic spline tangents");
      } else if (!s.interpolation.empty() && s.interpolation != "LINEAR")
        Fail("LINEAR, STEP or CUBICSPLINE interpolation on " + what);
      View in = Accessor(s.input, what + " times", {TINYGLTF_TYPE_SCALAR});
      const bool rot = track.property == AnimProperty::LocalRotation;
      View out = Accessor(s.output, what + " values", {rot ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3});
      // A cubic spline stores three values for each time: the tangent in, the value and the
      // tangent out.
      if (out.count != in.count * (cubic ? 3 : 1)) Fail("one value per time on " + what);
      std::vector<float> times = Floats(in), values = Floats(out);
      const size_t width = rot ? 4 : 3;
      for (size_t k = 0; k < in.count; ++k) {
        // Two keys may share a time, but time must not run backwards.
        if (times[k] < 0 || (k > 0 && times[k] < times[k - 1])) Fail("times of 0 or more, in order, on " + what);
        // Picks the value and steps over the tangents. For a rotation (width 4), key 2 starts at
        // float 2 * 4 = 8, or at (3 * 2 + 1) * 4 = 28 in a cubic track.
        const float* v = &values[(cubic ? 3 * k + 1 : k) * width];
        AnimKey key;
        key.time = times[k];
        if (rot) {
          Quat q(v[3], v[0], v[1], v[2]);
          const float len = glm::length(q);
          // Normalised as node rotations are, with the same lower limit, before the mirror is
          // applied.
          if (len < 1e-6f) Fail("rotations of non-zero length on " + what);
          key.rotation = MirrorQuat(q / len);
        } else if (track.property == AnimProperty::LocalPosition) {
          key.value = MirrorVec({v[0], v[1], v[2]});
        } else {
          key.value = {v[0], v[1], v[2]};
        }
        track.keys.push_back(key);
        // The clip lasts until the latest key of any of its tracks.
        clip.length = std::max(clip.length, key.time);
      }
      track.path = paths_[static_cast<size_t>(c.target_node)];
      // A track reaches its node by path: a sibling of the same name earlier on hides it.
      if (root_->Find(track.path).Get() != objects_[static_cast<size_t>(c.target_node)] && hidden_.insert(track.path).second)
        Log::Debug(file_ + ": the path " + track.path + " names more than one node; clip " + clip.name + " moves the first");
      clip.tracks.push_back(std::move(track));
    }
    clips->clips.push_back(std::move(clip));
  }
  return clips;
}

LoadedModel Reader::Build(const std::string& rootName, const std::vector<std::string>& extensions) {
  // These are the extensions a file uses but can do without; ParseModel has already refused a file
  // that requires one.
  for (const auto& e : extensions) Ignore("extension " + e);
  // Sized once, before BuildNode runs: it indexes these tables and keeps references into paths_.
  // An entry still null afterwards is a node outside the scene.
  objects_.assign(m_.nodes.size(), nullptr);
  paths_.assign(m_.nodes.size(), "");
  Object& root = scratch_.CreateObject(rootName);
  root_ = &root;
  std::vector<int> roots;
  if (!m_.scenes.empty()) {
    // Without a default scene the first one is used. Its node indices are checked by BuildNode.
    const int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
    if (static_cast<size_t>(scene) >= m_.scenes.size()) Fail("a default scene that exists");
    roots = m_.scenes[static_cast<size_t>(scene)].nodes;
  } else {
    // No scene: every node that is nobody's child.
    std::vector<char> child(m_.nodes.size(), 0);
    // A child index that is out of range is passed over here; BuildNode reports it when it reaches
    // the parent.
    for (const auto& n : m_.nodes)
      for (int c : n.children)
        if (c >= 0 && static_cast<size_t>(c) < child.size()) child[static_cast<size_t>(c)] = 1;
    for (size_t i = 0; i < m_.nodes.size(); ++i)
      if (!child[i]) roots.push_back(static_cast<int>(i));
  }
  for (int r : roots) BuildNode(r, root, "", 1);
  if (roots.empty()) Fail("a model with something to draw (its scene has no nodes)");
  // A tree without a single renderer is refused. The test inside just picks the message: were
  // there meshes that cannot be drawn, or no mesh at all?
  if (AddRenderers() == 0) {
    const bool meshes = std::any_of(m_.nodes.begin(), m_.nodes.end(), [&](const tinygltf::Node& n) {
      // The node's index is worked out from its address, since any_of passes the element alone.
      return n.mesh >= 0 && objects_[static_cast<size_t>(&n - m_.nodes.data())];
    });
    Fail(meshes ? "a model with something to draw (its meshes are points and lines only, which the renderer does not draw)"
                : "a model with something to draw (no node of its scene has a mesh)");
  }
  LoadedModel out;
  // Has to come after BuildNode, for the paths, and before Release, while root_ can still be
  // searched. It may also add to ignored_, which is why the list is logged after it.
  out.clips = Clips();
  if (!ignored_.empty()) {
    std::string list;
    for (const auto& s : ignored_) list += (list.empty() ? "" : ", ") + s;
    Log::Debug(file_ + ": drawn with base colours and textures only; left out: " + list);
  }
  out.root = scratch_.Release(root);
  return out;
}

// Check the JSON `text` of a model against the schema, read where it lies.
// Text the quick parser refuses is read as every content file's JSON is,
// which words the error.
void CheckJsonText(std::string_view text, const std::string& file) {
  JsonDocument doc;
  if (doc.Parse(text)) return CheckGltfSchema(doc.Root(), file);
  // Text that this second parser does accept still gets the schema check.
  CheckGltfSchema(ReadContentJson(std::string(text), file).Root(), file);
}

// Check the JSON of a .gltf, or of a .glb's JSON chunk, against the schema
// before either reader takes it (GltfSchema.h); a .glb's container too.
void CheckModelJson(const std::string& bytes, bool binary, const std::string& file) {
  if (!binary) {
    CheckJsonText(bytes, file);
    return;
  }
  // Puts the bytes together one at a time, so the result does not depend on the host's byte order.
  // It checks no bounds: each use below comes after a test of the file's size.
  auto le32 = [&](size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  };
  if (bytes.size() < 12 || bytes.compare(0, 4, "glTF") != 0)
    throw LoadError(file, "", "a glTF 2.0 binary (the file does not start with \"glTF\")");
  if (le32(4) != 2)
    throw LoadError(file, "", "a glTF 2.0 binary (its header says version " + std::to_string(le32(4)) +
                                  "; the model loader reads glTF 2 only)");
  if (bytes.size() < 20 || le32(16) != 0x4E4F534Au)
    throw LoadError(file, "", "a glTF 2.0 binary (its first chunk is not the JSON chunk)");
  // 64 bits, so the sum below cannot wrap: in 32 bits a length of 0xFFFFFFFF plus 20 would come
  // out as 19 and pass.
  const uint64_t length = le32(12);
  if (20 + length > bytes.size())
    throw LoadError(file, "", "a glTF 2.0 binary (its JSON chunk runs past the end of the file)");
  CheckJsonText(std::string_view(bytes).substr(20, static_cast<size_t>(length)), file);
}

// Parse a model file's `bytes`; `quickGlb` lets .glb files the fast reader
// is sure of skip tinygltf.
std::shared_ptr<tinygltf::Model> ParseModel(const fs::path& root, const std::string& file, const std::string& bytes,
                                            bool quickGlb, ImageBytes& images) {
  // The name decides, not the content, and the comparison is case-sensitive: anything not ending
  // in ".glb" is read as JSON text.
  const bool binary = file.size() > 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
  CheckModelJson(bytes, binary, file);
  // nullptr means the quick reader left the file alone, which is no error: tinygltf then gets its
  // turn below.
  std::shared_ptr<tinygltf::Model> model = binary && quickGlb ? ReadGlbFast(bytes) : nullptr;
  if (!model && binary) {
    // tinygltf checks a BIN chunk's length without its 8-byte header, and
    // would read up to 8 bytes past the file: such a file is refused here.
    auto le32 = [&](size_t at) {
      const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
      return uint64_t(p[0]) | uint64_t(p[1]) << 8 | uint64_t(p[2]) << 16 | uint64_t(p[3]) << 24;
    };
    if (bytes.size() >= 20 && bytes.compare(0, 4, "glTF") == 0) {
      const uint64_t bin = 20 + le32(12);  // where the BIN chunk's header starts
      // A file that ends before a second chunk header passes, as the BIN chunk is optional. With
      // 100 bytes of JSON the header is at 120 and the data at 128, so a BIN length of 50 needs a
      // file of at least 178 bytes.
      if (bin + 8 <= bytes.size() && bin + 8 + le32(static_cast<size_t>(bin)) > bytes.size())
        throw LoadError(file, "", "a glTF 2.0 binary (its BIN chunk runs past the end of the file)");
    }
  }
  if (!model) {
    const size_t slash = file.rfind('/');
    // "models/car.gltf" gives "models", and a file at the root gives "". tinygltf puts this in
    // front of the URIs it asks the callbacks for.
    const std::string dir = slash == std::string::npos ? "" : file.substr(0, slash);
    FileAccess access{root, dir, ""};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteWholeFile, &access});
    loader.SetImageLoader(&KeepImage, &images);
    model = std::make_shared<tinygltf::Model>();
    // Set before loading starts, because KeepImage looks into the model while tinygltf is still
    // filling it.
    images.model = model.get();
    std::string err, warn;
    bool ok;
    try {
      ok = binary ? loader.LoadBinaryFromMemory(model.get(), &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()), dir)
                  : loader.LoadASCIIFromString(model.get(), &err, &warn, bytes.data(),
                                               static_cast<unsigned>(bytes.size()), dir);
    } catch (const std::exception& e) {
      // The parser's own exceptions (malformed numbers and the like).
      ok = false;
      err = e.what();
    }
    // Looked at before `ok`, so a refused buffer or image fails the load even if tinygltf was
    // content to go on without it.
    if (!access.problem.empty()) throw LoadError(file, "", access.problem);
    if (!ok) {
      while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
      // Makes a single line of tinygltf's messages; the error takes at most the first 300
      // characters of it.
      std::replace(err.begin(), err.end(), '\n', ';');
      throw LoadError(file, "", std::string(binary ? "a glTF 2.0 binary" : "a glTF 2.0 file") + " (" +
                                    (err.empty() ? std::string("unreadable") : err.substr(0, 300)) + ")");
    }
  }
  if (!model->extensionsRequired.empty())
    throw LoadError(file, "", "a model that requires no extension (it requires " + model->extensionsRequired[0] + ")");
  return model;
}

// The whole load of a model.
LoadedModel Load(const fs::path& root, const std::string& file, const std::string& name, bool vertexDataOnDemand,
                 bool quickGlb) {
  fs::path real = ResolveContentPath(root, file, "a model");
  std::string bytes, why = "it cannot be opened";
  const int fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || !engine::ReadWholeFile(fd, bytes, -1, &why, kMaxFileBytes))
    throw LoadError(file, "", "a readable model file of at most 256 MiB (" + why + ")");
  // The size of the model file alone; separate buffer and image files are not counted.
  const uintmax_t size = bytes.size();
  ImageBytes images;
  std::shared_ptr<tinygltf::Model> model = ParseModel(root, file, bytes, quickGlb, images);
  // Copied out first because the next statement gives the model away. `images` is declared above
  // the reader, which refers to it, and so outlives it.
  const std::vector<std::string> extensions = model->extensionsUsed;
  Reader reader(std::move(model), file, images, vertexDataOnDemand);
  LoadedModel out = reader.Build(name, extensions);
  out.fileBytes = size;
  return out;
}

}  // namespace

LoadedModel LoadGltfModel(const fs::path& root, const std::string& file, const std::string& name, bool vertexDataOnDemand) {
  return Load(root, file, name, vertexDataOnDemand, true);
}

// The caller supplies the bytes; `root` is still needed for a .gltf whose buffers are separate
// files. The vertex data is copied into the Mesh at once, so the parsed model and any images go
// when this returns.
Mesh LoadGltfMesh(const fs::path& root, const std::string& file, const std::string& bytes, const std::string& name) {
  ImageBytes images;
  return ModelAccess(ParseModel(root, file, bytes, true, images), file).MakeMeshAsset(name);
}

// Differs from LoadGltfModel in the last argument alone: checks and tree building are shared, so a
// difference between the two results comes from how the file was parsed.
LoadedModel LoadGltfModelWithTinygltf(const fs::path& root, const std::string& file, const std::string& name,
                                      bool vertexDataOnDemand) {
  return Load(root, file, name, vertexDataOnDemand, false);
}

}  // namespace engine
