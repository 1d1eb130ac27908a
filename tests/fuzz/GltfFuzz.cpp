// libFuzzer target of the model loader. The first byte picks what the rest is
// read as: a .gltf (JSON) or a .glb (binary; then also as a mesh file). The model sits in a content root
// beside the fixture figure's buffer and image, so relative URIs can reach
// real files; each input is written there and loaded afresh. Any rejection
// other than a LoadError is a bug, and so is a model whose template or clips
// do not hold together.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimClip.h"
#include "engine/assets/Mesh.h"
#include "engine/content/AssetCache.h"
#include "engine/render/Renderer.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

const fs::path kRoot = fs::temp_directory_path() / ("salon-gltf-fuzz-" + std::to_string(::getpid()));

World& TheWorld() {
  static World* world = [] {
    const fs::path fixture = fs::path(SALON_FIXTURES_DIR) / "gltf" / "Models";
    fs::create_directories(kRoot / "Models");
    for (const char* f : {"Figure.bin", "Figure.png"})
      fs::copy_file(fixture / f, kRoot / "Models" / f, fs::copy_options::overwrite_existing);
    RegisterEngineTypes();
    auto* w = new World(ProjectSettings{});
    UseContent(*w, kRoot);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(kRoot, ec);
    });
    return w;
  }();
  return *world;
}

[[noreturn]] void Bug(const std::string& what) {
  std::fprintf(stderr, "model loader bug: %s\n", what.c_str());
  std::abort();
}

// Every renderer's mesh and bones agree; every clip track has keys in order.
void Check(const Object& o, int depth = 0) {
  if (depth > 200) Bug("a tree deeper than the limit");
  if (auto* sk = o.GetComponent<SkinnedMeshRenderer>().Get()) {
    if (!sk->mesh) Bug("a skinned renderer without a mesh");
    if (sk->mesh->Skinned() && sk->mesh->Data().bindPoses.size() != sk->bones.size()) Bug("bones and bind poses differ");
    if (sk->MaterialCount() != sk->mesh->SubMeshCount()) Bug("slots and sub-meshes differ");
  }
  for (int i = 0; i < o.ChildCount(); ++i) Check(o.GetChild(i), depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  if (size == 0) return 0;
  AssetCache& assets = world.Service<AssetCache>();
  assets.Clear();
  const bool binary = data[0] & 1;
  const std::string ext = binary ? ".glb" : ".gltf";
  fs::remove(kRoot / "Models/Fuzz.glb");
  fs::remove(kRoot / "Models/Fuzz.gltf");
  {
    std::ofstream out(kRoot / ("Models/Fuzz" + ext), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  }
  try {
    Handle<Object> t = assets.Load<Object>("Models/Fuzz");
    Check(*t);
    for (const AnimClip& c : assets.Load<ModelClips>("Models/Fuzz")->clips)
      for (const AnimTrack& tr : c.tracks)
        for (size_t k = 1; k < tr.keys.size(); ++k)
          if (tr.keys[k].time < tr.keys[k - 1].time) Bug("keys out of order");
  } catch (const LoadError&) {
    // The expected answer to a bad model.
  } catch (const std::exception& e) {
    Bug(std::string("rejected with something other than a LoadError: ") + e.what());
  }
  if (binary) {
    // The same bytes as a mesh file (a .glb of one mesh).
    fs::remove(kRoot / "Models/Fuzz.glb");
    {
      std::ofstream out(kRoot / "Models/Fuzz.mesh.glb", std::ios::binary);
      out.write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
    }
    assets.Clear();  // the folder's listing, read before the file was there
    try {
      const MeshData& d = assets.Load<Mesh>("Models/Fuzz")->Data();
      for (uint32_t i : d.indices)
        if (i >= d.positions.size()) Bug("an index past the vertices");
    } catch (const LoadError&) {
    } catch (const std::exception& e) {
      Bug(std::string("a mesh file rejected with something other than a LoadError: ") + e.what());
    }
    fs::remove(kRoot / "Models/Fuzz.mesh.glb");
  }
  return 0;
}
