// Content loading figures: a scene file of 2000 objects (read, parse, build,
// go live, replacing the previous scene) and instantiating a template of 300
// hair pieces, each case on a content tree it makes in a temporary folder;
// then the game's own content: the salon's text parsed, the salon's first load
// in a fresh world and the boy's hair folder (frames 1 and 2 of a visit).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <fmt/format.h>

#include "app/GameTypes.h"
#include "engine/content/AssetCache.h"
#include "engine/content/FileContext.h"
#include "engine/content/Resources.h"
#include "engine/content/ProjectFile.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"

namespace {

namespace fs = std::filesystem;

class Tree {
 public:
  Tree() : root_(fs::temp_directory_path() / ("salon-content-bench-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~Tree() { fs::remove_all(root_); }
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }
  const fs::path& Root() const { return root_; }

 private:
  fs::path root_;
};

// One renderable piece: placement, a mesh and a material.
std::string Piece(const std::string& name, int i, const std::string& children = "") {
  return fmt::format(
      R"({{"name": "{}", "position": [{}, 0.5, 0], "rotation": [0, {}, 0], "scale": [1, 1, 1],
  "components": [{{"type": "MeshFilter", "fields": {{"mesh": {{"asset": "Builtin/Cube"}}}}}},
                 {{"type": "MeshRenderer", "fields": {{"materials": [{{"asset": "Resources/Hair"}}]}}}}]{}}})",
      name, i % 17, (i * 7) % 360, children.empty() ? "" : ", \"children\": [" + children + "]");
}

void Setup(Tree& t) {
  t.Write("Resources/Hair.material.json", R"({"color": [0.4, 0.2, 0.1]})");
  // 2000 objects: 200 roots with 9 children each.
  std::string objects;
  for (int r = 0; r < 200; ++r) {
    std::string kids;
    for (int c = 0; c < 9; ++c) kids.append(c ? "," : "").append(Piece(fmt::format("Piece{}", c), r * 10 + c));
    objects.append(r ? ",\n" : "").append(Piece(fmt::format("Group{}", r), r, kids));
  }
  t.Write("Scenes/Big.scene.json", "{\"objects\": [" + objects + "]}");
  std::string pieces;
  for (int i = 0; i < 299; ++i) pieces.append(i ? "," : "").append(Piece(fmt::format("Strand{}", i), i));
  t.Write("Templates/Hair.template.json", "{\"name\": \"Hair\", \"children\": [" + pieces + "]}");
  t.Write("project.json", R"({"scenes": [{"name": "Big", "file": "Scenes/Big.scene.json"}]})");
}

void BM_LoadScene2000Objects(benchmark::State& state) {
  Tree tree;
  Setup(tree);
  engine::RegisterEngineTypes();
  engine::World world(engine::LoadProject(tree.Root()));
  engine::UseContent(world, tree.Root());
  for (auto _ : state) {
    if (!world.LoadSceneNow("Big")) state.SkipWithError("the scene did not load");
  }
  size_t count = 0;
  std::vector<engine::Object*> stack;
  for (auto& r : world.ActiveScene().Roots()) stack.push_back(r.get());
  while (!stack.empty()) {
    engine::Object* o = stack.back();
    stack.pop_back();
    ++count;
    for (int i = 0; i < o->ChildCount(); ++i) stack.push_back(&o->GetChild(i));
  }
  state.counters["objects"] = static_cast<double>(count);
}
BENCHMARK(BM_LoadScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_Instantiate300PieceTemplate(benchmark::State& state) {
  Tree tree;
  Setup(tree);
  engine::RegisterEngineTypes();
  engine::World world(engine::LoadProject(tree.Root()));
  engine::UseContent(world, tree.Root());
  engine::Handle<engine::Object> hair = world.Service<engine::AssetCache>().Load<engine::Object>("Templates/Hair");
  engine::Object& head = world.ActiveScene().CreateObject("Head");
  for (auto _ : state) {
    engine::Object& copy = engine::Instantiate(*hair, head);
    benchmark::DoNotOptimize(&copy);
    state.PauseTiming();
    engine::Destroy(copy);
    world.ActiveScene().ProcessDestroys();
    state.ResumeTiming();
  }
  state.counters["pieces"] = 1 + hair->ChildCount();
}
BENCHMARK(BM_Instantiate300PieceTemplate)->Unit(benchmark::kMicrosecond);

// ---- the game's own content ------------------------------------------------------

namespace game {

// A world on the game's content tree, as the headless runner makes it (vertex
// data read only when drawn), or with `drawn` as the viewer makes it.
struct ContentWorld {
  explicit ContentWorld(bool drawn = false) : world(engine::LoadProject(SALON_CONTENT_DIR)) {
    engine::UseContent(world, SALON_CONTENT_DIR);
    world.Service<engine::AssetCache>().SetVertexDataOnDemand(!drawn);
  }
  engine::World world;
};

void RegisterAll() {
  engine::RegisterEngineTypes();
  salon::RegisterGameTypes();
}

// The salon scene's text parsed, nothing built.
void BM_ParseSalonText(benchmark::State& state) {
  RegisterAll();
  ContentWorld w;
  const std::string text = w.world.Service<engine::AssetCache>().ReadText("Scenes/Salon.scene.json", "a scene file");
  for (auto _ : state) benchmark::DoNotOptimize(engine::ReadContentJson(text, "Scenes/Salon.scene.json"));
  state.counters["KB"] = static_cast<double>(text.size()) / 1024;
}
BENCHMARK(BM_ParseSalonText)->Unit(benchmark::kMicrosecond);

// The salon's first load in a fresh world (frame 1 of a visit): its file, its
// templates and assets, going live; headless (0) and with the vertex data
// the viewer reads (1).
void BM_SalonFirstLoad(benchmark::State& state) {
  RegisterAll();
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<ContentWorld>(state.range(0) != 0);
    state.ResumeTiming();
    if (!w->world.LoadSceneNow("Salon")) state.SkipWithError("the salon did not load");
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SalonFirstLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The salon loaded again in the world that loaded it (the next visit): the
// document and the templates are there, the objects are built and go live.
void BM_SalonLoadAgain(benchmark::State& state) {
  RegisterAll();
  ContentWorld w;
  if (!w.world.LoadSceneNow("Salon")) state.SkipWithError("the salon did not load");
  for (auto _ : state)
    if (!w.world.LoadSceneNow("Salon")) state.SkipWithError("the salon did not load");
}
BENCHMARK(BM_SalonLoadAgain)->Unit(benchmark::kMicrosecond);

// The boy's hair folder loaded in a fresh world (what frame 2 of a boy's visit reads).
void BM_HairBoyFolder(benchmark::State& state) {
  RegisterAll();
  size_t n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<ContentWorld>();
    state.ResumeTiming();
    n = engine::Resources::LoadAll<engine::Object>("HairBoy").size();
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  state.counters["templates"] = static_cast<double>(n);
}
BENCHMARK(BM_HairBoyFolder)->Unit(benchmark::kMicrosecond);

}  // namespace game

}  // namespace
