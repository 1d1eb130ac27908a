#pragma once
// The asset cache of a run: object templates, materials, textures and meshes
// loaded from the content root by path, each once, then shared. A change made
// in memory to a loaded template or material is seen by every later use,
// across scene loads, for as long as the world lives.
//
// Asset paths are content-root relative, without the kind's extension:
//   object template  Templates/Boy       -> Templates/Boy.template.json (or a model, below)
//   material         Resources/Hair      -> Resources/Hair.material.json
//   texture          Textures/Face       -> Textures/Face.png
//   mesh             Meshes/Strand       -> Meshes/Strand.mesh.glb (glTF binary of one mesh)
//                    Builtin/Cube        -> the built-in primitive (Cube, Sphere, Cylinder, Capsule, Quad, Plane)
//   model            Models/Figure       -> Models/Figure.glb or Models/Figure.gltf: loaded once, as an object
//                                           template (Load<Object>) and its clips (Load<ModelClips>)
// A folder lists the assets of one kind directly in it, in byte-wise order of
// their file names; it is read once a run, as the assets are. A folder read
// through no symlink also answers what loading a texture, a mesh or a model
// from it asks of the file system (is a file there, is it a plain file): the
// folder is read for that when the first of them is loaded.

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "engine/reflect/Json.h"

#include "engine/content/ContentPath.h"
#include "engine/runtime/Handle.h"
#include "engine/runtime/LoadError.h"
#include "engine/runtime/Project.h"
#include "engine/runtime/System.h"

namespace engine {

class Object;
class Material;
class Texture;
class Mesh;
class ModelClips;
class ContentDir;

class AssetCache : public System {
 public:
  // What Load<T> returns: templates as handles, other assets shared.
  template <class T>
  using Ref = std::conditional_t<std::is_same_v<T, Object>, Handle<Object>, std::shared_ptr<T>>;

  AssetCache();
  ~AssetCache() override;

  // Set the content root that asset paths are relative to.
  void SetRoot(const std::filesystem::path& root);
  // Return the canonical content root (empty before SetRoot).
  const std::filesystem::path& Root() const { return root_; }

  // Return the asset of type T at a content path, loading it on first use;
  // raises AssetPathError for a bad or missing path, LoadError for a bad file.
  template <class T>
  Ref<T> Load(const std::string& path);
  // Return every asset of type T directly in a folder, in byte-wise order of file names.
  template <class T>
  std::vector<Ref<T>> LoadAll(const std::string& folder);
  // Return the asset paths of kind T directly in a folder, in byte-wise order of file names.
  template <class T>
  std::vector<std::string> List(const std::string& folder);
  // Return the file extension of kind T (".template.json", ".material.json", ".png", ".mesh.glb").
  template <class T>
  static const char* Extension();
  // Return the readable name of kind T ("an object template", "a material", ...).
  template <class T>
  static const char* KindName();

  // Read the vertex data of meshes (mesh files and models' meshes) on first
  // use rather than at load: a run that draws nothing never reads it, and a
  // bad vertex file is found when it is first drawn. Off unless set: the
  // viewer and the content check read everything at load.
  void SetVertexDataOnDemand(bool on) { vertexDataOnDemand_ = on; }
  bool VertexDataOnDemand() const { return vertexDataOnDemand_; }

  // -- preparing loads ahead (engine/content/ScenePrep.h) ---------------------
  // Return whether an asset of any kind is loaded at the path.
  bool IsLoaded(const std::string& path) const;
  // Load ahead of its use what is at an asset path, of every kind whose file
  // is there (`exts`: the extensions ListFolder gave for it); a template file
  // (.template.json) is only parsed, and kept for its load: its document is
  // returned, for the caller to prepare what it names before it loads the
  // template. No value otherwise. Raises AssetPathError / LoadError as the loads would.
  JsonValue PrepareAt(const std::string& path, const std::vector<std::string>& exts);
  // The asset files directly in a folder, every kind: (asset path, extension
  // with its dot), in byte-wise order of file names.
  std::vector<std::pair<std::string, std::string>> ListFolder(const std::string& folder);
  // Check that a scene's "preload" entry names a folder of assets; raises
  // AssetPathError as ResolveContentPath does (a folder listed already, or
  // one reached through no symlink, is not resolved again).
  void RequireFolder(const std::string& folder);
  // Return how much loading has been done so far, in bytes' worth: the bytes
  // of the files read, 4 KB more for each file opened (a small file costs its
  // opening more than its bytes) and a template's bytes again for its build.
  // Mesh files count their opening only, so that the count is the same
  // whether their vertices are read at load or when drawn.
  unsigned long long LoadCost() const { return loadCost_; }

  // Return the project settings content is checked against (tags, layers).
  const ProjectSettings& Settings() const;
  // Return how many assets are loaded.
  size_t LoadedCount() const;
  // Forget every loaded asset (templates are destroyed).
  void Clear();

  // Read a content file as text (counted in LoadCost); raises AssetPathError / LoadError.
  std::string ReadText(const std::string& path, const std::string& what);
  // Return a scene file's parsed text, read and parsed on first use (a scene
  // loaded again, as the salon is for each visit, is not parsed again).
  JsonValue SceneDocument(const std::string& path);
  // Scene files whose last preparation found everything they name loaded
  // already: preparing one again has nothing to do (until Clear), so the
  // next visit's salon is not walked for its assets again.
  bool ScenePrepared(const std::string& path) const { return preparedScenes_.count(path) > 0; }
  void SetScenePrepared(const std::string& path) { preparedScenes_.insert(path); }

  // Step 9: in a frame that loaded no template, free one of the documents
  // that earlier frames' templates were built from.
  void EndFrame(Services&) override;
  // For the length of a scene file's build, and of each template build while
  // a scene is prepared: the documents of the templates it loads are freed
  // at once, since the load goes on allocating and reuses their memory (each
  // fresh page costs a fault); a template loaded by running game code leaves
  // its document to a quiet frame.
  class SceneBuild {
   public:
    explicit SceneBuild(AssetCache& cache) : cache_(cache) { ++cache_.sceneBuilds_; }
    ~SceneBuild() { --cache_.sceneBuilds_; }
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

   private:
    AssetCache& cache_;
  };

 private:
  Handle<Object> LoadTemplate(const std::string& path);
  std::shared_ptr<Material> LoadMaterial(const std::string& path);
  std::shared_ptr<Texture> LoadTexture(const std::string& path);
  // Return the render target described by PATH.rendertarget.json.
  std::shared_ptr<Texture> LoadRenderTarget(const std::string& path);
  static constexpr const char* kRenderTargetExtension = ".rendertarget.json";
  std::shared_ptr<Mesh> LoadMesh(const std::string& path);
  std::shared_ptr<ModelClips> LoadClips(const std::string& path);
  // Return the model file of an asset path (".glb" or ".gltf" added), or "" when there is none.
  std::string ModelFile(const std::string& path);
  void LoadModel(const std::string& path, const std::string& file);
  // Return the asset paths of the files directly in a folder whose names end in one of `exts`, in byte-wise order of file names.
  std::vector<std::string> ListKind(const std::string& folder, std::initializer_list<std::string_view> exts,
                                    const std::string& what);
  // The files of ListKind with the extension each ends in.
  std::vector<std::pair<std::string, std::string>> ScanFolder(const std::string& folder,
                                                              std::initializer_list<std::string_view> exts,
                                                              const std::string& what);
  void RequireRoot(const std::string& path) const;
  // ReadText without its count in LoadCost.
  std::string ReadFile(const std::string& path, const std::string& what, size_t cap = kMaxContentFileBytes);

  std::filesystem::path root_;
  std::unique_ptr<ContentDir> dir_;  // the root held open
  std::map<std::string, std::unique_ptr<Object>> templates_;
  std::map<std::string, std::shared_ptr<Material>> materials_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::shared_ptr<Mesh>> meshes_;
  std::map<std::string, JsonDocument> scenes_;
  std::set<std::string> preparedScenes_;
  std::map<std::string, std::shared_ptr<ModelClips>> clips_;
  // Every path in the five maps above, for IsLoaded: preparing a scene asks
  // it for each asset the scene names, and one hash beats five searches.
  std::unordered_set<std::string> loaded_;
  std::set<std::string> building_;  // templates being built: an instance of one inside itself is a cycle
  // The documents of templates built this frame, and of earlier frames, freed
  // in quiet frames (each is simdjson's two blocks, its tape and its strings).
  std::vector<JsonDocument> spent_, toFree_;
  int sceneBuilds_ = 0;
  bool vertexDataOnDemand_ = false;
  // Template documents parsed ahead of their load, with their files' sizes.
  std::map<std::string, std::pair<JsonDocument, unsigned long long>> preparedDocs_;
  unsigned long long loadCost_ = 0;
  // Each folder listed, once a run.
  struct Listing {
    std::vector<std::pair<std::string, std::string>> assets;  // its asset files' paths with their extensions, in byte-wise order
    // Read through no symlink: `names` then holds every name of the folder
    // with an asset kind's extension (sorted), with whether it is a regular
    // file that is no symlink; what it does not hold is not there.
    bool plain = false;
    std::vector<std::pair<std::string, bool>> names;
  };
  std::map<std::string, Listing> listings_;
  // Read a folder through no symlink into its listing (kept); null when it cannot be read so.
  const Listing* ReadPlainListing(const std::string& folder);
  // What a folder's plain listing says of the file at a content path.
  enum class Seen { Unknown, Absent, PlainFile, Other };
  // Look a file up in its folder's plain listing (Unknown: there is none; one
  // is read here when `listNow`).
  Seen Look(const std::string& file, bool listNow);
  // Return whether anything is at a content path, symlinks followed (ContentDir::Exists).
  bool FileExists(const std::string& file);
  // Return whether a content path is a regular file reached through no symlink (ContentDir::IsPlain).
  bool IsPlainFile(const std::string& file);
};

// ---- templates -----------------------------------------------------------------

template <class T>
const char* AssetCache::Extension() {
  if constexpr (std::is_same_v<T, Object>) return ".template.json";
  else if constexpr (std::is_same_v<T, Material>) return ".material.json";
  else if constexpr (std::is_same_v<T, Texture>) return ".png";
  else if constexpr (std::is_same_v<T, Mesh>) return ".mesh.glb";
  else if constexpr (std::is_same_v<T, ModelClips>) return ".glb";
  else static_assert(sizeof(T) == 0, "assets are Object (templates), Material, Texture, Mesh or ModelClips");
}

template <class T>
const char* AssetCache::KindName() {
  if constexpr (std::is_same_v<T, Object>) return "an object template";
  else if constexpr (std::is_same_v<T, Material>) return "a material";
  else if constexpr (std::is_same_v<T, Texture>) return "a texture";
  else if constexpr (std::is_same_v<T, Mesh>) return "a mesh";
  else if constexpr (std::is_same_v<T, ModelClips>) return "a model";
  else static_assert(sizeof(T) == 0, "assets are Object (templates), Material, Texture, Mesh or ModelClips");
}

template <class T>
AssetCache::Ref<T> AssetCache::Load(const std::string& path) {
  if constexpr (std::is_same_v<T, Object>) return LoadTemplate(path);
  else if constexpr (std::is_same_v<T, Material>) return LoadMaterial(path);
  else if constexpr (std::is_same_v<T, Texture>) return LoadTexture(path);
  else if constexpr (std::is_same_v<T, Mesh>) return LoadMesh(path);
  else if constexpr (std::is_same_v<T, ModelClips>) return LoadClips(path);
  else static_assert(sizeof(T) == 0, "assets are Object (templates), Material, Texture, Mesh or ModelClips");
}

template <class T>
std::vector<std::string> AssetCache::List(const std::string& folder) {
  if constexpr (std::is_same_v<T, Object> || std::is_same_v<T, ModelClips>) {
    // Templates and models together (a model is a template too), in byte-wise order of paths.
    // One scan of the folder for all three kinds.
    std::vector<std::string> out = std::is_same_v<T, Object>
                                       ? ListKind(folder, {".glb", ".gltf", Extension<T>()}, KindName<T>())
                                       : ListKind(folder, {".glb", ".gltf"}, KindName<T>());
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  } else {
    return ListKind(folder, {Extension<T>()}, KindName<T>());
  }
}

template <class T>
std::vector<AssetCache::Ref<T>> AssetCache::LoadAll(const std::string& folder) {
  std::vector<Ref<T>> out;
  for (const std::string& p : List<T>(folder)) out.push_back(Load<T>(p));
  return out;
}

}  // namespace engine
