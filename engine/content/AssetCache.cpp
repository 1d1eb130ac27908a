/*
 * Loads assets by content path, a path below the root without its file extension, and hands the
 * same object out again on later calls. A load looks in its kind's map first, then checks the
 * path, reads and builds, and stores the result last, so a failure leaves no half-made entry.
 * Questions about which files exist are answered from folder listings kept after the first read,
 * with the disk as fallback. Templates may load further templates while they are built, and a
 * model file fills the template and clip maps together. SetRoot has to come before loading; the
 * running load cost grows along the way.
 */
#include "engine/content/AssetCache.h"

#include <fcntl.h>

#include <algorithm>

#include "engine/assets/AnimClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/ContentPath.h"
#include "engine/content/FileContext.h"
#include "engine/content/GltfModel.h"
#include "engine/content/SceneLoader.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// "Props/Crate" gives "Crate"; a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The strict size test means a name that is nothing but the extension, such as ".png", does not
// match: an asset needs a name before it.
bool EndsWith(std::string_view s, std::string_view end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The file extensions of every asset kind, each before any that is its end
// (a mesh file's ".mesh.glb" before a model's ".glb"): the first that fits is the kind.
constexpr std::string_view kAssetExtensions[] = {".template.json", ".mesh.glb", ".glb", ".gltf", ".material.json",
                                                 ".png",           ".rendertarget.json"};

// Return the asset kind's extension a file name ends in, or "" when it has none.
std::string_view AssetExtension(std::string_view name) {
  // The view returned points into the constant table, not into `name`, so callers may move or free
  // the name and keep the extension.
  for (std::string_view ext : kAssetExtensions)
    if (EndsWith(name, ext)) return ext;
  return {};
}

// What opening a file costs in LoadCost, in bytes' worth.
constexpr unsigned long long kFileCost = 4096;

}  // namespace

AssetCache::AssetCache() = default;
AssetCache::~AssetCache() = default;

// Sets root_ and dir_ together, which lets code that has passed RequireRoot use dir_. Cached
// assets and listings are not dropped here; they stay until Clear.
void AssetCache::SetRoot(const fs::path& root) {
  root_ = CanonicalRoot(root);
  dir_ = std::make_unique<ContentDir>(root_);
}

// Without a Services instance the built-in defaults are used. They are static, so the returned
// reference stays valid.
const ProjectSettings& AssetCache::Settings() const {
  static const ProjectSettings kDefaults;
  return Services::Exists() ? Services::Current().Settings() : kDefaults;
}

// A model counts twice, once as a template and once as clips, since LoadModel fills both maps.
// Scene documents and prepared templates are not counted.
size_t AssetCache::LoadedCount() const {
  return templates_.size() + materials_.size() + textures_.size() + meshes_.size() + clips_.size();
}

// Templates are owned by their map, so their objects die here; materials, textures, meshes and
// clips live on where someone still shares them. The root and the load cost stay as they are, and
// folders are listed afresh when next asked for.
void AssetCache::Clear() {
  templates_.clear();
  loaded_.clear();
  materials_.clear();
  textures_.clear();
  meshes_.clear();
  scenes_.clear();
  clips_.clear();
  spent_.clear();
  toFree_.clear();
  preparedDocs_.clear();
  listings_.clear();
  preparedScenes_.clear();
}

// Spreads the freeing of parsed template documents over frames. A frame that spent some only moves
// them to toFree_; a frame that spent none frees one. With three templates built in one frame,
// that frame's end moves three, and the next three quiet frames free one each.
void AssetCache::EndFrame(Services&) {
  if (!spent_.empty()) {
    for (auto& d : spent_) toFree_.push_back(std::move(d));
    spent_.clear();
  } else if (!toFree_.empty()) {
    toFree_.pop_back();
  }
}

// Loaders call this after their map lookup: a path found in a map passed the check when it was
// first loaded.
void AssetCache::RequireRoot(const std::string& path) const {
  if (root_.empty()) throw AssetPathError(path, "a content root to load \"" + path + "\" from (none is set)");
  if (!IsPlainContentPath(path))
    throw AssetPathError(path, "an asset path of plain names joined by \"/\" (\"" + path +
                                   "\" is not: no \"..\", \".\", empty parts, backslashes or leading \"/\")");
}

// Reads and charges the load cost: a file of 1000 bytes adds 1000 + 4096 = 5096. ReadFile charges
// nothing, so code calling it directly adds its own cost.
std::string AssetCache::ReadText(const std::string& path, const std::string& what) {
  std::string text = ReadFile(path, what);
  loadCost_ += text.size() + kFileCost;
  return text;
}

// Tries the quick open through dir_ first; if that gives no descriptor, the path is resolved in
// full and opened from there.
std::string AssetCache::ReadFile(const std::string& path, const std::string& what, size_t cap) {
  if (root_.empty()) throw AssetPathError(path, "a content root to read \"" + path + "\" from (none is set)");
  long long size = -1;
  int fd = dir_ ? dir_->OpenFile(path, &size) : -1;
  if (fd < 0) {
    fs::path real = ResolveContentPath(root_, path, what);
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer; O_CLOEXEC keeps
    // the descriptor out of programs started later.
    fd = ::open(real.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The quick open may have written a size before failing, so it goes back to -1, unknown.
    size = -1;
  }
  // The preset reason is for a failed open, where the test below stops before ReadWholeFile can
  // give one.
  std::string text, why = "it cannot be opened";
  if (fd < 0 || !ReadWholeFile(fd, text, size, &why, cap)) throw LoadError(path, "", "a readable file (" + why + ")");
  return text;
}

// Unlike asset paths, `path` is the whole file name here: no extension is added. The document is
// stored before its root is returned, so it outlives the call and is parsed once until Clear.
JsonValue AssetCache::SceneDocument(const std::string& path) {
  if (auto it = scenes_.find(path); it != scenes_.end()) return it->second.Root();
  JsonDocument doc = ReadContentJson(ReadText(path, "a scene file"), path);
  return scenes_.emplace(path, std::move(doc)).first->second.Root();
}

// ---- templates ------------------------------------------------------------------

Handle<Object> AssetCache::LoadTemplate(const std::string& path) {
  if (auto it = templates_.find(path); it != templates_.end()) return Handle<Object>(it->second.get());
  RequireRoot(path);
  if (building_.count(path))
    throw AssetPathError(path, "an object template that does not contain an instance of itself (\"" + path +
                                   "\" does, through its instances)");
  const std::string file = path + Extension<Object>();
  JsonDocument doc;
  unsigned long long bytes = 0;
  // A document parsed ahead by PrepareAt is taken out of the map and used up. Its reading was
  // charged then; `bytes` is carried along for the building charge below.
  if (auto it = preparedDocs_.find(path); it != preparedDocs_.end()) {
    // Prepared only where its folder's listing showed no model file beside it.
    doc = std::move(it->second.first);
    bytes = it->second.second;
    preparedDocs_.erase(it);
  } else if (std::string model = ModelFile(path); !model.empty()) {
    if (FileExists(file))
      throw AssetPathError(path, "one file for the template \"" + path + "\" (both " + file + " and " + model + " are there)");
    // LoadModel stores the finished template itself, so the JSON building below is skipped.
    LoadModel(path, model);
    return Handle<Object>(templates_.at(path).get());
  } else {
    const std::string text = ReadText(file, KindName<Object>());
    bytes = text.size();
    doc = ReadContentJson(text, file);
  }

  // Marks the path as being built, for the check above. If A holds an instance of B and B one of
  // A, the inner load of A finds its path here and raises instead of recursing without end. Done
  // takes the mark away on success and on an exception alike, so a later attempt is not mistaken
  // for a cycle.
  building_.insert(path);
  struct Done {
    std::set<std::string>& set;
    const std::string& path;
    ~Done() { set.erase(path); }
  } done{building_, path};
  // Built like a scene that never goes live, then taken out of it: a template
  // belongs to no scene and never runs callbacks.
  Scene scratch("(template " + path + ")");
  Object& root = BuildTemplate(scratch, doc.Root(), file, BaseName(path), *this);
  std::unique_ptr<Object> owned = scratch.Release(root);
  // The handle is made before the move, which leaves `owned` null.
  Handle<Object> h(owned.get());
  templates_[path] = std::move(owned);
  loaded_.insert(path);
  loadCost_ += bytes;  // building costs about what reading did
  // Outside scene builds the document is parked for EndFrame to free later; during one it is freed
  // on return.
  if (sceneBuilds_ == 0) spent_.push_back(std::move(doc));
  return h;
}

// Does the work for one path ahead of its use, given the extensions found for it. A JSON template
// is only read and parsed, and its root returned, leaving the building to LoadTemplate; other
// kinds are loaded in full and an empty value comes back. Built-in, loaded or rootless paths also
// give an empty value.
JsonValue AssetCache::PrepareAt(const std::string& path, const std::vector<std::string>& exts) {
  if (path.rfind("Builtin/", 0) == 0 || IsLoaded(path) || !dir_) return {};
  RequireRoot(path);
  if (auto it = preparedDocs_.find(path); it != preparedDocs_.end()) return it->second.first.Root();
  auto has = [&](std::string_view ext) { return std::find(exts.begin(), exts.end(), ext) != exts.end(); };
  const bool model = has(".glb") || has(".gltf");
  // With a model file beside the template this branch is passed over, and LoadTemplate below
  // raises the error about two files.
  if (has(Extension<Object>()) && !model) {
    const std::string file = path + Extension<Object>();
    const std::string text = ReadText(file, KindName<Object>());
    JsonDocument doc = ReadContentJson(text, file);
    return preparedDocs_.emplace(path, std::make_pair(std::move(doc), text.size())).first->second.first.Root();
  }
  if (model) LoadTemplate(path);
  if (has(Extension<Material>())) LoadMaterial(path);
  if (has(Extension<Texture>()) || has(kRenderTargetExtension)) LoadTexture(path);
  if (has(Extension<Mesh>())) LoadMesh(path);
  return {};
}

// The set is shared by the kinds and holds paths without extension: true means that some asset at
// this path was loaded, not which one. Scene documents are not in it.
bool AssetCache::IsLoaded(const std::string& path) const {
  return loaded_.count(path) != 0;
}

// ---- materials ------------------------------------------------------------------

std::shared_ptr<Material> AssetCache::LoadMaterial(const std::string& path) {
  if (auto it = materials_.find(path); it != materials_.end()) return it->second;
  RequireRoot(path);
  const std::string file = path + Extension<Material>();
  const JsonDocument parsed = ReadContentJson(ReadText(file, KindName<Material>()), file);
  const JsonValue doc = parsed.Root();
  // The context carries the place in the document for error messages; each Enter below adds a key
  // to it for its scope.
  FileContext c(file, this);
  if (!doc.IsObject()) c.Fail("a material: an object with name, color and textures");
  c.CheckKeys(doc, {"name", "color", "textures"});
  auto m = std::make_shared<Material>(BaseName(path));
  m->assetPath_ = path;
  // The file's own name, when given, replaces the base name set above.
  if (JsonValue it = doc.Find("name")) {
    FileContext::Enter e(c, "name");
    FieldTraits<std::string>::Load(m->name_, it, c);
  }
  if (JsonValue it = doc.Find("color")) {
    FileContext::Enter e(c, "color");
    FieldTraits<Color>::Load(m->color, it, c);
  }
  if (JsonValue t = doc.Find("textures")) {
    FileContext::Enter e(c, "textures");
    if (!t.IsObject()) c.Fail("an object of textures by property name, e.g. {\"_MainTex\": {\"asset\": \"Textures/Hair\"}}");
    // Sorted by key, so the textures load in the same order however the file lists them.
    for (const JsonValue::Member& it : t.SortedMembers()) {
      const std::string key(it.key);
      FileContext::Enter p(c, key);
      std::shared_ptr<Texture> tex;
      FieldTraits<std::shared_ptr<Texture>>::Load(tex, it.value, c);
      // A null texture gets no entry, so the map holds real textures only.
      if (tex) m->textures_[key] = std::move(tex);
    }
  }
  materials_[path] = m;
  loaded_.insert(path);
  return m;
}

// ---- textures -------------------------------------------------------------------

std::shared_ptr<Texture> AssetCache::LoadTexture(const std::string& path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  RequireRoot(path);
  std::shared_ptr<Texture> t;
  // A render target file is looked for first and wins over a PNG at the same path.
  if (FileExists(path + kRenderTargetExtension)) {
    t = LoadRenderTarget(path);
  } else {
    const std::string file = path + Extension<Texture>();
    // For a plain file the joined path is already the real one, which saves resolving it.
    fs::path real = IsPlainFile(file) ? root_ / file : ResolveContentPath(root_, file, KindName<Texture>());
    t = Texture::OpenPng(BaseName(path), real.string(), path);
    loadCost_ += kFileCost;  // its header only
  }
  textures_[path] = t;
  loaded_.insert(path);
  return t;
}

// A render target is a small JSON file in place of the PNG: {"width": W, "height": H}.
std::shared_ptr<Texture> AssetCache::LoadRenderTarget(const std::string& path) {
  const std::string file = path + kRenderTargetExtension;
  const JsonDocument parsed = ReadContentJson(ReadText(file, "a render target"), file);
  const JsonValue doc = parsed.Root();
  const char* expected = "a render target: {\"width\": W, \"height\": H}, each a whole number from 1 to 4096";
  // Exactly two keys here, and both names found below, together rule out unknown keys.
  if (!doc.IsObject() || doc.KeyCount() != 2) throw LoadError(file, "", expected);
  int size[2] = {};
  for (int i = 0; i < 2; ++i) {
    const char* key = i == 0 ? "width" : "height";
    const JsonValue it = doc.Find(key);
    // The range is checked on the wide integer, so the cast to int below cannot overflow. The 4096
    // matches Texture::kMaxSide; change them together.
    if (!it || !it.IsInteger() || it.GetInt() < 1 || it.GetInt() > 4096) throw LoadError(file, std::string("/") + key, expected);
    size[i] = static_cast<int>(it.GetInt());
  }
  return Texture::RenderTarget(BaseName(path), size[0], size[1], path);
}

// ---- meshes ---------------------------------------------------------------------

// Mesh files are glTF binaries of one mesh (GltfModel.h); they may be as large as models.
constexpr size_t kMaxMeshFileBytes = size_t{256} << 20;

std::shared_ptr<Mesh> AssetCache::LoadMesh(const std::string& path) {
  if (auto it = meshes_.find(path); it != meshes_.end()) return it->second;
  RequireRoot(path);
  std::shared_ptr<Mesh> mesh;
  if (path.rfind("Builtin/", 0) == 0) {
    // "Builtin/" is 8 characters long, so "Builtin/Cube" leaves "Cube". Built-in meshes still need
    // a root, and still pay the flat cost below.
    auto type = Mesh::PrimitiveByName(path.substr(8));
    if (!type)
      throw AssetPathError(path, "a built-in mesh: Builtin/ followed by Cube, Sphere, Cylinder, Capsule, Quad or Plane (\"" +
                                     path + "\" is not one)");
    mesh = std::make_shared<Mesh>(Mesh::PrimitiveName(*type), *type);
  } else if (const std::string file = path + Extension<Mesh>(); vertexDataOnDemand_ && IsPlainFile(file)) {
    // A plain file below the root (no symlink: the joined path is its real
    // one), read when first drawn. Anything less plain is read now, so that
    // a path problem is still named at load.
    mesh = std::make_shared<Mesh>(BaseName(path), [root = root_, file, name = BaseName(path)] {
      // Runs when the vertices are first needed, perhaps after Clear. It therefore captures copies
      // of the root, file and name, and not the cache itself. A file that has gone by then raises
      // its error here, not at load.
      std::string bytes, why = "it cannot be opened";
      const int fd = ::open((root / file).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 || !ReadWholeFile(fd, bytes, -1, &why, kMaxMeshFileBytes))
        throw LoadError(file, "", "a readable file of at most 256 MiB (" + why + ")");
      return LoadGltfMesh(root, file, bytes, name);
    });
  } else {
    // A tree from before mesh files were glTF binaries is told so, not only that the file is missing.
    if (const std::string old = path + ".mesh.json"; !FileExists(file) && FileExists(old))
      throw AssetPathError(path, "a mesh: there is no file " + file + " (" + old +
                                     " is a mesh file of the old text format, which is no longer read: "
                                     "mesh files are glTF binaries now)");
    mesh = std::make_shared<Mesh>(LoadGltfMesh(root_, file, ReadFile(file, KindName<Mesh>(), kMaxMeshFileBytes), BaseName(path)));
  }
  // The opening alone, whether the vertices are read now or when drawn: a run
  // prepares its scenes in the same frames drawn or not (a recording made in
  // the viewer replays headless).
  loadCost_ += kFileCost;
  mesh->assetPath_ = path;
  meshes_[path] = mesh;
  loaded_.insert(path);
  return mesh;
}

// ---- models ---------------------------------------------------------------------

std::string AssetCache::ModelFile(const std::string& path) {
  // Returns the model's file name, or "" when there is none, which callers take as "not a model".
  const bool glb = FileExists(path + ".glb"), gltf = FileExists(path + ".gltf");
  if (glb && gltf)
    throw AssetPathError(path, "one file for the model \"" + path + "\" (both " + path + ".glb and " + path + ".gltf are there)");
  return glb ? path + ".glb" : gltf ? path + ".gltf" : "";
}

// Fills both maps in one go, so clips at a path imply a template from the same model. Callers
// first make sure that no template is there, because storing one would destroy the old object.
void AssetCache::LoadModel(const std::string& path, const std::string& file) {
  // One read for both: the template and the clips.
  LoadedModel m = LoadGltfModel(root_, file, BaseName(path), vertexDataOnDemand_);
  loadCost_ += kFileCost + m.fileBytes;
  m.clips->assetPath_ = path;
  templates_[path] = std::move(m.root);
  clips_[path] = std::move(m.clips);
  loaded_.insert(path);
}

std::shared_ptr<ModelClips> AssetCache::LoadClips(const std::string& path) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  RequireRoot(path);
  std::string model = ModelFile(path);
  if (model.empty()) throw AssetPathError(path, "a model: there is no file " + path + ".glb or " + path + ".gltf");
  // LoadModel fills both maps, so a template without clips came from a JSON file. Going on would
  // replace it under the handles already given out.
  if (templates_.count(path))
    throw AssetPathError(path, "a model (" + path + " is loaded as a template of another kind)");
  LoadModel(path, model);
  return clips_.at(path);
}

// ---- folders --------------------------------------------------------------------

namespace {
bool HasAssetExtension(std::string_view name) { return !AssetExtension(name).empty(); }

// Turn a folder's asset file names (each with its extension) into asset paths, in byte-wise order of the names.
std::vector<std::pair<std::string, std::string>> AssetPaths(const std::string& folder,
                                                             std::vector<std::pair<std::string, std::string>> names) {
  // Byte-wise order of file names: stable on every machine and file system.
  std::sort(names.begin(), names.end());
  // Extensions come off after sorting, so the order is that of the file names: "a-b.png" precedes
  // "a.png" because "-" sorts before ".", though "a" alone would precede "a-b".
  for (auto& [n, ext] : names) n = folder + "/" + n.substr(0, n.size() - ext.size());
  return names;
}
}  // namespace

// Returns null when the folder cannot be listed this way, and remembers nothing then, so the
// caller falls back and a later call tries again.
const AssetCache::Listing* AssetCache::ReadPlainListing(const std::string& folder) {
  std::vector<ContentDir::FolderEntry> entries;
  if (!dir_ || !dir_->ReadFolder(folder, HasAssetExtension, entries)) return nullptr;
  Listing l;
  l.plain = true;
  std::vector<std::pair<std::string, std::string>> names;  // file name, its extension
  for (auto& e : entries) {
    // Must come before the next statement, which moves the name away. Only regular files become
    // assets, while `names` takes the other entries too, so that Look can tell "something else"
    // from "absent".
    if (e.regular) names.emplace_back(e.name, AssetExtension(e.name));  // each has one: ReadFolder took only those
    l.names.emplace_back(std::move(e.name), e.plain);
  }
  // Look searches these names by bisection and needs them sorted.
  std::sort(l.names.begin(), l.names.end());
  l.assets = AssetPaths(folder, std::move(names));
  return &listings_.emplace(folder, std::move(l)).first->second;
}

// Answers from a folder's listing; Unknown means the listing cannot tell and the caller must ask
// the disk. That covers files without a folder part and names without an asset extension, such as
// "Rock.mesh.json", which listings leave out. With `listNow` false no folder is read for the
// answer.
AssetCache::Seen AssetCache::Look(const std::string& file, bool listNow) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos || !HasAssetExtension(file)) return Seen::Unknown;
  const std::string folder = file.substr(0, slash);
  const Listing* l = nullptr;
  if (auto it = listings_.find(folder); it != listings_.end()) l = &it->second;
  else if (listNow) l = ReadPlainListing(folder);
  // A listing made by ScanFolder's own iteration has no names, so a missing name would prove
  // nothing.
  if (!l || !l->plain) return Seen::Unknown;
  const std::string_view name = std::string_view(file).substr(slash + 1);
  auto it = std::lower_bound(l->names.begin(), l->names.end(), name,
                             [](const std::pair<std::string, bool>& e, std::string_view n) { return e.first < n; });
  // The search stops at the first name not less than the one wanted: for "B.png" among "A.png" and
  // "C.png" it stops at "C.png", which differs, so the file is absent.
  if (it == l->names.end() || it->first != name) return Seen::Absent;
  return it->second ? Seen::PlainFile : Seen::Other;
}

bool AssetCache::FileExists(const std::string& file) {
  // A lookup in the folder's listing (read once) in place of a stat for each file.
  if (const Seen seen = Look(file, true); seen != Seen::Unknown) return seen != Seen::Absent;
  // The loaders have passed RequireRoot by now, so dir_ is set.
  return dir_->Exists(file);
}

// False also covers things that exist but are not plain, which sends callers to full path
// resolution.
bool AssetCache::IsPlainFile(const std::string& file) {
  if (const Seen seen = Look(file, true); seen != Seen::Unknown) return seen == Seen::PlainFile;
  return dir_ && dir_->IsPlain(file);
}

void AssetCache::RequireFolder(const std::string& folder) {
  if (auto it = listings_.find(folder); it != listings_.end() && it->second.plain) return;
  if (dir_ && dir_->IsPlain(folder, true)) return;
  // The result is dropped: the call is made for the error it raises.
  ResolveContentPath(root_, folder, "a folder of assets", true);
}

std::vector<std::pair<std::string, std::string>> AssetCache::ScanFolder(const std::string& folder,
                                                                        std::initializer_list<std::string_view> exts,
                                                                        const std::string& what) {
  RequireRoot(folder);
  // Listed once a run, every kind at once, as assets are loaded once a run.
  const Listing* listed = nullptr;
  if (auto it = listings_.find(folder); it != listings_.end()) listed = &it->second;
  else listed = ReadPlainListing(folder);
  if (!listed) {
    // Through a symlink, or with something to report: resolved and iterated.
    fs::path real = ResolveContentPath(root_, folder, "a folder of assets", true);
    std::vector<std::pair<std::string, std::string>> names;  // file name, its extension
    std::error_code ec;
    // An error while opening or stepping ends the loop and is raised after it, so a partly read
    // folder is never stored as a listing. The file test follows symlinks, so a link to a regular
    // file counts.
    for (fs::directory_iterator it(real, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (const std::string_view ext = AssetExtension(name); !ext.empty() && it->is_regular_file(ec))
        names.emplace_back(std::move(name), ext);
    }
    if (ec) throw AssetPathError(folder, "a readable folder of " + what + " (" + ec.message() + ")");
    // `plain` is left unset, so Look and RequireFolder do not rely on this listing.
    Listing l;
    l.assets = AssetPaths(folder, std::move(names));
    listed = &listings_.emplace(folder, std::move(l)).first->second;
  }
  std::vector<std::pair<std::string, std::string>> out;
  // Copies out the wanted kinds; the stored listing keeps them all for the next caller.
  for (const auto& [path, ext] : listed->assets)
    if (std::find(exts.begin(), exts.end(), ext) != exts.end()) out.emplace_back(path, ext);
  return out;
}

// A path appears once per matching file: "Props/Crate.png" and "Props/Crate.material.json" give
// "Props/Crate" twice if both extensions are asked for.
std::vector<std::string> AssetCache::ListKind(const std::string& folder, std::initializer_list<std::string_view> exts,
                                              const std::string& what) {
  std::vector<std::string> out;
  for (auto& [path, ext] : ScanFolder(folder, exts, what)) out.push_back(std::move(path));
  return out;
}

// A new asset kind has to be added both here and in kAssetExtensions: the table decides what a
// listing takes in, this list what comes out.
std::vector<std::pair<std::string, std::string>> AssetCache::ListFolder(const std::string& folder) {
  return ScanFolder(folder,
                    {Extension<Object>(), ".glb", ".gltf", Extension<Material>(), Extension<Texture>(),
                     kRenderTargetExtension, Extension<Mesh>()},
                    "assets");
}

}  // namespace engine
