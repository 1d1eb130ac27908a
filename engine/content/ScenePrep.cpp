#include "engine/content/ScenePrep.h"

#include <exception>
#include <vector>

#include "engine/content/AssetCache.h"

namespace engine {

namespace {

// Deeper than content is allowed to nest: left for the build to refuse.
constexpr int kMaxDepth = 256;

// The asset paths a document names, in the order the loaders meet them
// (objects' members by key): {"asset": PATH} and "template": PATH.
void NamedAssets(JsonValue j, std::vector<std::string>& out, int depth = 0);

void MemberAssets(const JsonValue::Member& m, std::vector<std::string>& out, int depth) {
  if ((m.key == "asset" || m.key == "template") && m.value.IsString()) out.push_back(m.value.GetString());
  else NamedAssets(m.value, out, depth + 1);
}

void NamedAssets(JsonValue j, std::vector<std::string>& out, int depth) {
  if (depth > kMaxDepth) return;
  if (j.IsObject()) {
    // Walked in the text's order; that is key order already unless two keys
    // name assets out of order or a key that names some is repeated (rare:
    // then the object is walked again in key order).
    const size_t start = out.size();
    std::string_view keys[8];  // the keys that named assets, in order
    size_t named = 0;
    bool inOrder = true;
    for (const JsonValue::Member m : j.Members()) {
      const size_t before = out.size();
      MemberAssets(m, out, depth);
      if (out.size() == before) continue;
      if (named == 8 || (named > 0 && !(keys[named - 1] < m.key))) inOrder = false;
      else keys[named++] = m.key;
    }
    if (named == 0) return;
    if (inOrder && j.Size() > 1) {
      size_t seen = 0;  // how often the keys that named assets occur
      for (const JsonValue::Member m : j.Members())
        for (size_t i = 0; i < named; ++i) seen += keys[i] == m.key;
      inOrder = seen == named;
    }
    if (inOrder) return;
    out.resize(start);
    for (const JsonValue::Member& m : j.SortedMembers()) MemberAssets(m, out, depth);
  } else if (j.IsArray()) {
    for (JsonValue v : j.Items()) NamedAssets(v, out, depth + 1);
  }
}

}  // namespace

ScenePrep::ScenePrep(AssetCache& cache, std::string sceneFile) : cache_(cache), scene_(sceneFile) {
  queue_.push_back({Kind::Scene, std::move(sceneFile)});
}

bool ScenePrep::Step() {
  const unsigned long long start = cache_.LoadCost();
  while (!queue_.empty() && cache_.LoadCost() - start < kFrameShare) {
    const Item item = std::move(queue_.front());
    queue_.pop_front();
    try {
      Do(item);
    } catch (const std::exception&) {
      // Left for the build, which meets it again and names it where it is.
    }
  }
  const unsigned long long spent = cache_.LoadCost() - start;
  spent_ += spent;
  // Nothing read from the first share to the last: all of it was loaded.
  if (queue_.empty() && spent_ == 0) cache_.SetScenePrepared(scene_);
  return queue_.empty() && spent < kFrameShare;
}

void ScenePrep::Do(const Item& item) {
  std::vector<Item> first;  // done before what is queued already
  auto asset = [&](std::string p) {
    if (!cache_.IsLoaded(p) && seen_.insert(p).second) first.push_back({Kind::Asset, std::move(p)});
  };
  auto named = [&](JsonValue doc) {
    std::vector<std::string> paths;
    NamedAssets(doc, paths);
    for (auto& p : paths) asset(std::move(p));
  };
  switch (item.kind) {
    case Kind::Scene: {
      if (cache_.ScenePrepared(item.path)) break;
      const JsonValue doc = cache_.SceneDocument(item.path);
      named(doc);
      if (JsonValue it = doc.Find("preload"); it.IsArray())
        for (JsonValue f : it.Items())
          if (f.IsString()) first.push_back({Kind::Folder, f.GetString()});
      break;
    }
    case Kind::Asset: {
      const std::vector<std::string>* exts = FilesAt(item.path);
      if (!exts) break;  // nothing there: the build names it
      if (const JsonValue doc = cache_.PrepareAt(item.path, *exts)) {
        named(doc);
        first.push_back({Kind::Template, item.path});
      }
      break;
    }
    case Kind::Template: {
      // Part of the scene's load: the template's document is freed once it is
      // built, and the parses of the next shares reuse its memory.
      AssetCache::SceneBuild building(cache_);
      cache_.Load<Object>(item.path);
      break;
    }
    case Kind::Folder:
      for (auto& [path, ext] : cache_.ListFolder(item.path)) asset(std::move(path));
      break;
  }
  queue_.insert(queue_.begin(), first.begin(), first.end());
}

const std::vector<std::string>* ScenePrep::FilesAt(const std::string& path) {
  if (path.rfind("Builtin/", 0) == 0) return nullptr;
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
  auto it = folders_.find(folder);
  if (it == folders_.end()) {
    std::map<std::string, std::vector<std::string>> files;
    // An unlistable folder (or the root itself) leaves its paths to the build.
    if (!folder.empty())
      for (auto& [p, ext] : cache_.ListFolder(folder)) files[p].push_back(ext);
    it = folders_.emplace(folder, std::move(files)).first;
  }
  auto f = it->second.find(path);
  return f == it->second.end() ? nullptr : &f->second;
}

}  // namespace engine
