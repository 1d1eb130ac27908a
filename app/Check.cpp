#include "app/Check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameTypes.h"
#include "app/Printable.h"
#include "app/Session.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/content/AssetCache.h"
#include "engine/content/ProjectFile.h"
#include "engine/content/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"

namespace salon::app {

namespace {

namespace fs = std::filesystem;

// The frame rate the visits are played at.
constexpr double kFps = 60;
// A visit that shows no progress for this long (game seconds) has stalled.
constexpr double kStallSeconds = 60;
// A visit that has not ended after this long (game seconds) is reported.
constexpr double kVisitLimitSeconds = 180;
// Visits played from each scene: the customers alternate, so a girl's and a boy's.
constexpr int kVisits = 2;
// Findings are echoed cut at this length.
constexpr size_t kLineLength = 400;

// What the check found, in order, without repeats.
struct Findings {
  std::vector<std::string> loadErrors;
  std::set<std::string> seenLoad;
  int runErrors = 0;

  void Load(const std::string& text) {
    if (seenLoad.insert(text).second) loadErrors.push_back(text);
  }
};

// Return the content path of `p` under `root`, with "/" separators.
std::string Relative(const fs::path& p, const fs::path& root) { return p.lexically_relative(root).generic_string(); }

// Return a game time for a finding, "12.3 s".
std::string Seconds(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f s", t);
  return buf;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Load `path` as a T; a failure is a load error.
template <class T>
auto TryLoad(engine::AssetCache& cache, const std::string& path, Findings& f) -> decltype(cache.Load<T>(path)) {
  try {
    return cache.Load<T>(path);
  } catch (const std::exception& e) {
    f.Load(e.what());
    return {};
  }
}

// Decode a texture as the viewer would and check its size against the
// renderer's largest; a failure is a load error naming its file.
void Decode(const engine::Texture& t, Findings& f) {
  if (t.IsRenderTarget()) return;
  if (t.Width() > engine::Texture::kMaxSide || t.Height() > engine::Texture::kMaxSide) {
    f.Load(t.Label() + ": expected an image of at most " + std::to_string(engine::Texture::kMaxSide) + " x " +
           std::to_string(engine::Texture::kMaxSide) + " pixels (this one is " + std::to_string(t.Width()) + " x " +
           std::to_string(t.Height()) + ")");
    return;
  }
  try {
    (void)t.Pixels();
  } catch (const std::exception& e) {
    f.Load(e.what());
  }
}

void DecodeMaterial(const engine::Material* m, Findings& f) {
  if (!m) return;
  for (const auto& [property, texture] : m->Textures())
    if (texture) Decode(*texture, f);
}

// Decode the textures of every renderer's materials in a tree (a model's images).
void DecodeTree(const engine::Object& o, Findings& f) {
  for (const engine::Renderer* r : {static_cast<const engine::Renderer*>(o.GetComponent<engine::MeshRenderer>().Get()),
                                    static_cast<const engine::Renderer*>(o.GetComponent<engine::SkinnedMeshRenderer>().Get())})
    if (r)
      for (const auto& m : r->GetSharedMaterials()) DecodeMaterial(m.get(), f);
  for (int i = 0; i < o.ChildCount(); ++i) DecodeTree(o.GetChild(i), f);
}

struct LoadCounts {
  int scenes = 0;
  int templates = 0;
  int assets = 0;
  int folders = 0;
};

// Load every scene of the build list and every asset file of the tree.
LoadCounts LoadEverything(const std::string& root, const engine::ProjectSettings& settings, Findings& f,
                          std::vector<bool>& sceneLoaded) {
  LoadCounts n;
  engine::World world(settings);
  engine::UseContent(world, root);
  engine::AssetCache& cache = world.Service<engine::AssetCache>();

  sceneLoaded.assign(settings.buildList.size(), false);
  for (size_t i = 0; i < settings.buildList.size(); ++i) {
    const engine::SceneEntry& entry = settings.buildList[i];
    if (entry.file.empty()) continue;  // built in code
    ++n.scenes;
    engine::Scene scene(entry.name, static_cast<int>(i));
    try {
      engine::SceneFileBuilder(entry.file)(scene);
      sceneLoaded[i] = true;
    } catch (const std::exception& e) {
      f.Load("Scene '" + entry.name + "' couldn't be loaded: " + e.what());
    }
  }

  // Every asset file, wherever it lies (symlinks are not followed out of the tree).
  const fs::path base = cache.Root();
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_directory(ec)) {
      const std::string rel = Relative(it->path(), base);
      if (rel.rfind(std::string(engine::Resources::kFolder) + "/", 0) == 0) {
        ++n.folders;
        // The folder as game code lists it.
        try {
          cache.List<engine::Object>(rel);
          cache.List<engine::Material>(rel);
          cache.List<engine::Texture>(rel);
        } catch (const std::exception& e) {
          f.Load(e.what());
        }
      }
    } else {
      files.push_back(it->path());
    }
  }
  if (ec) f.Load("the content tree " + base.string() + " could not be read (" + ec.message() + ")");
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    const std::string rel = Relative(p, base);
    auto stem = [&](const char* ext) { return rel.substr(0, rel.size() - std::string(ext).size()); };
    // Every texture it reaches is decoded, as the viewer would: a file cut
    // short or too large to draw is found here, not when it is first shown.
    if (EndsWith(rel, engine::AssetCache::Extension<engine::Object>())) {
      ++n.templates;
      if (auto t = TryLoad<engine::Object>(cache, stem(engine::AssetCache::Extension<engine::Object>()), f)) DecodeTree(*t.Get(), f);
    } else if (EndsWith(rel, engine::AssetCache::Extension<engine::Mesh>())) {
      // Before models: a mesh file is a .glb too.
      ++n.assets;
      TryLoad<engine::Mesh>(cache, stem(engine::AssetCache::Extension<engine::Mesh>()), f);
    } else if (EndsWith(rel, ".glb") || EndsWith(rel, ".gltf")) {
      ++n.assets;
      if (auto t = TryLoad<engine::Object>(cache, stem(EndsWith(rel, ".glb") ? ".glb" : ".gltf"), f)) DecodeTree(*t.Get(), f);
    } else if (EndsWith(rel, engine::AssetCache::Extension<engine::Material>())) {
      ++n.assets;
      if (auto m = TryLoad<engine::Material>(cache, stem(engine::AssetCache::Extension<engine::Material>()), f))
        DecodeMaterial(m.get(), f);
    } else if (EndsWith(rel, engine::AssetCache::Extension<engine::Texture>())) {
      ++n.assets;
      if (auto t = TryLoad<engine::Texture>(cache, stem(engine::AssetCache::Extension<engine::Texture>()), f)) Decode(*t, f);
    }
  }
  return n;
}

// Let the bot play from build index `index` (the visits, or a customer turned
// away when `decline`); report what went wrong.
void PlayVisit(const std::string& root, size_t index, const std::string& name, bool decline, Findings& f,
               std::ostream& out) {
  std::map<std::string, int> errorCount;
  std::vector<std::string> errors;  // in order of first appearance
  std::vector<std::string> problems;
  double lastProgress = 0;
  std::string lastStep = "the start";
  engine::World* world = nullptr;
  const int listener = engine::Events::AddListener([&](const nlohmann::json& e) {
    const std::string kind = e.value("kind", "");
    const double t = e.value("t", 0.0);
    if (kind == "log" && e.value("level", "") == "error") {
      const std::string text = e.value("text", "");
      if (errorCount[text]++ == 0) errors.push_back(text);
    } else if (kind == "sceneFailed") {
      f.Load(e.value("error", ""));
    }
    if (kind == "visit" || kind == "click" || kind == "stage" || kind == "ending" || kind == "scene") {
      lastProgress = t;
      lastStep = kind == "click" ? "a click on " + e.value("object", std::string("?")) : "a " + kind + " event";
    }
  });
  engine::Events::Open(nullptr, [&world] {
    return world ? std::pair<long long, double>{world->FrameCount(), world->TimeNow()} : std::pair<long long, double>{0, 0.0};
  });

  SessionOptions options;
  options.content = root;
  options.scene = std::to_string(index);
  options.autoplay = true;
  options.decline = decline;
  options.visits = decline ? 1 : kVisits;
  options.prefsInMemory = true;
  std::string error;
  auto session = Session::Open(options, error);
  if (!session) {
    f.Load(error);
  } else {
    world = &session->World();
    const double dt = 1.0 / kFps;
    const auto limit = static_cast<long long>(kVisitLimitSeconds * options.visits * kFps);
    long long i = 0;
    for (; i < limit; ++i) {
      session->Frame(dt);
      if (session->BotDone()) break;
      if (world->TimeNow() - lastProgress >= kStallSeconds) {
        problems.push_back("stall: no progress for " + std::to_string(static_cast<int>(kStallSeconds)) +
                           " s of game time after " + lastStep + " at " + Seconds(lastProgress));
        break;
      }
    }
    if (i == limit)
      problems.push_back("not finished: the run had not ended after " +
                         std::to_string(static_cast<int>(kVisitLimitSeconds * options.visits)) + " s of game time");
    world = nullptr;
  }
  session.reset();
  engine::Events::Close();
  engine::Events::RemoveListener(listener);

  const std::string label = Printable(name, 60) + (decline ? " (answering no)" : "");
  // A failed scene load writes an error line too: it is listed once, as a load error.
  std::erase_if(errors, [&f](const std::string& e) { return f.seenLoad.count(e) > 0; });
  for (const std::string& e : errors) {
    const int count = errorCount[e];
    out << label << ": error" << (count > 1 ? " (" + std::to_string(count) + " times)" : "") << ": "
        << Printable(e, kLineLength) << "\n";
  }
  for (const std::string& p : problems) out << label << ": " << p << "\n";
  f.runErrors += static_cast<int>(errors.size() + problems.size());
  if (errors.empty() && problems.empty()) out << label << ": played to the end\n";
}

}  // namespace

int RunCheck(const CheckOptions& o, std::ostream& out) {
  engine::RegisterEngineTypes();
  salon::RegisterGameTypes();
  const std::string root = o.content.empty() ? std::string(SALON_CONTENT_DIR) : o.content;
  Findings f;
  engine::ProjectSettings settings;
  try {
    settings = engine::LoadProject(root);
  } catch (const std::exception& e) {
    out << "load error: " << Printable(e.what(), kLineLength) << "\n";
    out << "salon check: the project could not be loaded\n";
    return kCheckLoadErrors;
  }

  std::vector<bool> sceneLoaded;
  LoadCounts n;
  {
    engine::LogCapture quiet;  // load errors are reported from their exceptions
    n = LoadEverything(root, settings, f, sceneLoaded);
  }
  for (const std::string& e : f.loadErrors) out << "load error: " << Printable(e, kLineLength) << "\n";
  const size_t loadErrorsBefore = f.loadErrors.size();

  int played = 0;
  for (size_t i = 0; i < settings.buildList.size(); ++i) {
    if (!sceneLoaded[i]) continue;
    ++played;
    PlayVisit(root, i, settings.buildList[i].name, false, f, out);
    PlayVisit(root, i, settings.buildList[i].name, true, f, out);
  }
  for (size_t i = loadErrorsBefore; i < f.loadErrors.size(); ++i)
    out << "load error: " << Printable(f.loadErrors[i], kLineLength) << "\n";

  out << "salon check: " << n.scenes << " scene(s), " << n.templates << " template(s), " << n.assets
      << " other asset(s), " << n.folders << " resource folder(s) loaded; " << played << " scene(s) played; "
      << f.loadErrors.size() << " load error(s), " << f.runErrors << " visit problem(s)\n";
  if (!f.loadErrors.empty()) return kCheckLoadErrors;
  if (f.runErrors > 0) return kCheckRunErrors;
  return kCheckClean;
}

}  // namespace salon::app
