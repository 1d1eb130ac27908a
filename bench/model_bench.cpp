// Model loading figures: the small fixture figure (.gltf with its files, and
// .glb), the stylised figure of content/Models, a figure-sized skinned model made here (a tube of 12,800 vertices on
// a chain of 64 joints, one clip of 64 rotation channels with 30 keys each),
// and instantiating it; and the generated meshes of content/Meshes, as the
// viewer loads them. Each load is a fresh asset cache.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AnimClip.h"
#include "engine/assets/Mesh.h"
#include "engine/content/AssetCache.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Times how long model and mesh assets take to load through an asset cache, and how long a loaded
// model takes to copy into a world. The model loads share one helper that empties the cache in
// every iteration, and the mesh bench does the same over a list of paths gathered beforehand. The
// large model is built in memory as glTF JSON plus one binary buffer, packed into a .glb and
// written to a temporary directory. That directory must outlive the loading, so its owner is
// declared before the world.
const fs::path kFixture = fs::path(SALON_FIXTURES_DIR) / "gltf";

// A binary model: `rings` rings of `segments` vertices up a chain of `joints` bones.
std::vector<char> BigGlb(int rings, int segments, int joints, int keys) {
  std::vector<char> bin;
  json views = json::array(), accessors = json::array();
  // Appends one block to the buffer with a matching view and accessor, and returns the accessor's
  // index. Views and accessors grow in step, so the newest view is the one the accessor names.
  auto add = [&](const void* data, size_t bytes, int count, const char* type, int component) {
    while (bin.size() % 4) bin.push_back(0);
    // The offset is the buffer size before the data goes in, so this must come ahead of the
    // insert.
    views.push_back({{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}});
    bin.insert(bin.end(), static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
    accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", component}, {"count", count}, {"type", type}});
    return static_cast<int>(accessors.size() - 1);
  };
  std::vector<float> pos, nrm;
  std::vector<uint8_t> jnt;
  std::vector<float> wgt;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
      // Dividing by rings - 1 puts the last ring at exactly y = 2; it also means there must be at
      // least two rings.
      const float y = 2.0f * static_cast<float>(r) / static_cast<float>(rings - 1);
      pos.insert(pos.end(), {0.2f * std::cos(a), y, 0.2f * std::sin(a)});
      nrm.insert(nrm.end(), {std::cos(a), 0, std::sin(a)});
      // Spreads the rings evenly over the joints: with 200 rings and 64 joints, ring 100 gets
      // joint 32 and ring 199 gets 12736 / 200 = 63.
      const int j = std::min(joints - 1, r * joints / rings);
      // Indices are stored as bytes, so the chain can have at most 256 joints. The second
      // influence is the next joint up, except at the top, where both weights fall on the last
      // joint.
      jnt.insert(jnt.end(), {static_cast<uint8_t>(j), static_cast<uint8_t>(std::min(j + 1, joints - 1)), 0, 0});
      wgt.insert(wgt.end(), {0.7f, 0.3f, 0, 0});
    }
  std::vector<uint32_t> idx;
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // The modulo joins the last vertex of a ring to its first: with 64 segments, s = 63 gives b
      // at segment 0, so the seam needs no doubled vertices.
      const uint32_t a = static_cast<uint32_t>(r * segments + s), b = static_cast<uint32_t>(r * segments + (s + 1) % segments);
      idx.insert(idx.end(), {a, b, b + static_cast<uint32_t>(segments), a, b + static_cast<uint32_t>(segments),
                             a + static_cast<uint32_t>(segments)});
    }
  const int n = rings * segments;
  const int aPos = add(pos.data(), pos.size() * 4, n, "VEC3", 5126);
  // glTF requires bounds on positions. These are written by hand for radius 0.2 and height 2, and
  // must change with the shape above.
  accessors[static_cast<size_t>(aPos)]["min"] = {-0.2, 0, -0.2};
  accessors[static_cast<size_t>(aPos)]["max"] = {0.2, 2, 0.2};
  const int aNrm = add(nrm.data(), nrm.size() * 4, n, "VEC3", 5126);
  const int aJnt = add(jnt.data(), jnt.size(), n, "VEC4", 5121);
  const int aWgt = add(wgt.data(), wgt.size() * 4, n, "VEC4", 5126);
  const int aIdx = add(idx.data(), idx.size() * 4, static_cast<int>(idx.size()), "SCALAR", 5125);
  std::vector<float> ibm;
  // The mesh takes node 0, so joint j is node j + 1 and its child is node j + 2.
  json nodes = json::array({{{"name", "Body"}, {"mesh", 0}, {"skin", 0}}});
  json jointList = json::array();
  for (int j = 0; j < joints; ++j) {
    const float y = 2.0f * static_cast<float>(j) / static_cast<float>(joints);
    // Column-major, with the translation last. It undoes the summed node offsets: of 64 joints,
    // joint 32 stands at 32 * 2 / 64 = 1, so its matrix moves by -1.
    ibm.insert(ibm.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -y, 0, 1});
    json node = {{"name", "Bone " + std::to_string(j)}, {"translation", {0, j ? 2.0 / joints : 0.0, 0}}};
    if (j + 1 < joints) node["children"] = {j + 2};
    nodes.push_back(node);
    jointList.push_back(j + 1);
  }
  const int aIbm = add(ibm.data(), ibm.size() * 4, joints, "MAT4", 5126);
  std::vector<float> times, rots;
  for (int k = 0; k < keys; ++k) {
    times.push_back(static_cast<float>(k) / 30.0f);
    // Half the angle, as a quaternion needs; the swing about x therefore reaches about 0.2 radians
    // either way.
    const float half = 0.1f * std::sin(static_cast<float>(k) * 0.3f);
    rots.insert(rots.end(), {std::sin(half), 0, 0, std::cos(half)});
  }
  const int aTime = add(times.data(), times.size() * 4, keys, "SCALAR", 5126);
  json samplers = json::array(), channels = json::array();
  for (int j = 0; j < joints; ++j) {
    // The key times are shared, but every joint gets its own copy of the rotations in the buffer,
    // so the loader has separate data for each channel.
    samplers.push_back({{"input", aTime}, {"output", add(rots.data(), rots.size() * 4, keys, "VEC4", 5126)}});
    channels.push_back({{"sampler", j}, {"target", {{"node", j + 1}, {"path", "rotation"}}}});
  }
  while (bin.size() % 4) bin.push_back(0);
  // Copies the views, accessors and buffer size as they stand, so no block may be added after
  // this.
  json doc = {{"asset", {{"version", "2.0"}}},
              {"scenes", {{{"nodes", {0, 1}}}}},
              {"nodes", nodes},
              {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", aPos}, {"NORMAL", aNrm}, {"JOINTS_0", aJnt}, {"WEIGHTS_0", aWgt}}},
                                           {"indices", aIdx}}}}}}},
              {"skins", {{{"joints", jointList}, {"inverseBindMatrices", aIbm}}}},
              {"animations", {{{"name", "Sway"}, {"samplers", samplers}, {"channels", channels}}}},
              {"buffers", {{{"byteLength", bin.size()}}}},
              {"bufferViews", views},
              {"accessors", accessors}};
  // The JSON is padded with spaces, which a parser ignores, to keep the chunk length a multiple of
  // 4.
  std::string js = doc.dump();
  while (js.size() % 4) js.push_back(' ');
  std::vector<char> glb;
  auto u32 = [&](uint32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    glb.insert(glb.end(), b, b + 4);
  };
  u32(0x46546C67);
  u32(2);
  // 12 bytes for the three leading words, and 8 for the length and type before each of the two
  // chunks.
  u32(static_cast<uint32_t>(12 + 8 + js.size() + 8 + bin.size()));
  u32(static_cast<uint32_t>(js.size()));
  u32(0x4E4F534A);
  glb.insert(glb.end(), js.begin(), js.end());
  u32(static_cast<uint32_t>(bin.size()));
  u32(0x004E4942);
  glb.insert(glb.end(), bin.begin(), bin.end());
  return glb;
}

// The process id keeps concurrent runs apart, but two of these alive in one process would share a
// directory, and the first destroyed would delete the other's files.
struct BigTree {
  BigTree() : root(fs::temp_directory_path() / ("salon-model-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(root / "Models");
    auto glb = BigGlb(200, 64, 64, 30);
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(root / "Models/Big.glb", std::ios::binary).write(glb.data(), static_cast<std::streamsize>(glb.size()));
  }
  ~BigTree() { fs::remove_all(root); }
  fs::path root;
};

void Load(benchmark::State& state, const fs::path& root, const std::string& path) {
  engine::RegisterEngineTypes();
  engine::World world;
  engine::UseContent(world, root);
  auto& assets = world.Service<engine::AssetCache>();
  for (auto _ : state) {
    // Inside the timed loop, so emptying the cache counts towards the figure.
    assets.Clear();
    benchmark::DoNotOptimize(assets.Load<engine::Object>(path).Get());
  }
}

void BM_LoadFixtureGltf(benchmark::State& state) { Load(state, kFixture, "Models/Figure"); }
void BM_LoadFixtureGlb(benchmark::State& state) { Load(state, kFixture, "Binary/Figure"); }
// The stylised figure of tools/art/make_figure.py (13 bones, 4 slots, a face texture, 3 clips).
void BM_LoadArtFigure(benchmark::State& state) { Load(state, SALON_CONTENT_DIR, "Models/Figure"); }
void BM_LoadSkinnedModel64Joints(benchmark::State& state) {
  BigTree tree;
  Load(state, tree.root, "Models/Big");
}

// Every generated mesh (content/Meshes and below), vertex data read at load.
void BM_LoadGeneratedMeshes(benchmark::State& state) {
  const fs::path root = SALON_CONTENT_DIR;
  std::vector<std::string> paths;
  for (const auto& e : fs::recursive_directory_iterator(root / "Meshes")) {
    const std::string rel = fs::relative(e.path(), root).string();
    // Cuts the name to the path the cache is asked for: "Meshes/a.mesh.x" becomes "Meshes/a".
    // Other files are skipped.
    if (const size_t kind = rel.find(".mesh."); kind != std::string::npos) paths.push_back(rel.substr(0, kind));
  }
  // Directory order is unspecified; sorting gives every run the same load order.
  std::sort(paths.begin(), paths.end());
  engine::RegisterEngineTypes();
  engine::World world;
  engine::UseContent(world, root);
  auto& assets = world.Service<engine::AssetCache>();
  size_t vertices = 0;
  for (auto _ : state) {
    assets.Clear();
    // Reset on each pass so that the counter reports one pass and not the sum of them.
    vertices = 0;
    for (const std::string& p : paths) vertices += assets.Load<engine::Mesh>(p)->Data().positions.size();
  }
  // One iteration loads the whole list, so divide its time by this for the cost per mesh.
  state.counters["meshes"] = static_cast<double>(paths.size());
  state.counters["vertices"] = static_cast<double>(vertices);
}

void BM_InstantiateSkinnedModel64Joints(benchmark::State& state) {
  BigTree tree;
  engine::RegisterEngineTypes();
  engine::World world;
  engine::UseContent(world, tree.root);
  engine::Handle<engine::Object> t = world.Service<engine::AssetCache>().Load<engine::Object>("Models/Big");
  for (auto _ : state) {
    engine::Object& copy = engine::Instantiate(*t);
    benchmark::DoNotOptimize(&copy);
    // Removing the copy and running a frame stay out of the figure, and copies are not left to
    // pile up from one iteration to the next.
    state.PauseTiming();
    engine::Destroy(copy);
    world.Frame(1.0 / 60);
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_LoadFixtureGltf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadFixtureGlb)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadArtFigure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSkinnedModel64Joints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeneratedMeshes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateSkinnedModel64Joints)->Unit(benchmark::kMicrosecond);
