// libFuzzer target of the content loader. The first byte picks what the rest
// is read as: a scene file, a template file, a project file, a scene file
// that then goes live and runs two frames, or a scene file whose content is
// prepared ahead (which must never raise and must end). The asset cache is a
// copy of the sample content tree, so asset references can hit real
// templates, materials, textures and meshes. Any rejection other than a
// LoadError is a bug.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/content/FileContext.h"
#include "engine/content/ProjectFile.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/ScenePrep.h"
#include "engine/scene/ObjectFields.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"

namespace {

using namespace engine;

enum class Side { Left, Right };

// One field of each kind, so the fuzzer reaches every field loader.
class FuzzProbe : public Behaviour {
 public:
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Vec2 v2{};
  Vec3 v3{};
  Color c;
  Quat q{1, 0, 0, 0};
  Side side = Side::Left;
  Handle<Object> o;
  Handle<FuzzProbe> p;
  std::shared_ptr<Material> m;
  std::shared_ptr<Texture> t;
  std::shared_ptr<Mesh> mesh;
  std::vector<Handle<Object>> os;
  std::vector<std::shared_ptr<Material>> ms;
  std::array<Handle<Object>, 2> pair;
  std::vector<Vec3> points;
  static void Declare(Describe<FuzzProbe>& d) {
    d.Name("FuzzProbe")
        .Field("b", &FuzzProbe::b).Field("i", &FuzzProbe::i).Field("f", &FuzzProbe::f).Field("s", &FuzzProbe::s)
        .Field("v2", &FuzzProbe::v2).Field("v3", &FuzzProbe::v3).Field("c", &FuzzProbe::c).Field("q", &FuzzProbe::q)
        .Field("side", &FuzzProbe::side).Field("o", &FuzzProbe::o).Field("p", &FuzzProbe::p).Field("m", &FuzzProbe::m)
        .Field("t", &FuzzProbe::t).Field("mesh", &FuzzProbe::mesh).Field("os", &FuzzProbe::os).Field("ms", &FuzzProbe::ms)
        .Field("pair", &FuzzProbe::pair).Field("points", &FuzzProbe::points);
  }
  void Update() override {
    if (o) o->SetLocalPosition(v3);
  }
};

const std::string kRoot = std::string(SALON_FIXTURES_DIR) + "/content-sample";

// The sample content, copied to a folder of the fuzzer's own: an input may
// be written there as a scene file whose content is prepared ahead.
World& TheWorld() {
  static World* world = [] {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("salon-content-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::copy(kRoot, root, std::filesystem::copy_options::recursive);
    static const std::filesystem::path removed = root;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removed, ec);
    });
    RegisterEngineTypes();
    RegisterTypes<FuzzProbe>();
    auto* w = new World(LoadProject(root));
    UseContent(*w, root);
    return w;
  }();
  return *world;
}

[[noreturn]] void NotALoadError(const char* what) {
  std::fprintf(stderr, "rejected with something other than a LoadError: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& world = TheWorld();
  if (size == 0) return 0;
  AssetCache& assets = world.Service<AssetCache>();
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 5) {
      case 0: {
        Scene scene("fuzz");
        LoadSceneText(scene, text, "fuzz.scene.json", assets);
        break;
      }
      case 1: {
        Scene scene("fuzz");
        const JsonDocument doc = ReadContentJson(text, "fuzz.template.json");
        BuildTemplate(scene, doc.Root(), "fuzz.template.json", "Fuzz", assets);
        break;
      }
      case 2: ParseProject(text, "project.json", assets.Root()); break;
      case 3: {
        std::string failure;
        bool ok = world.LoadSceneNow("fuzz", -1, [&](Scene& s) {
          try {
            LoadSceneText(s, text, "fuzz.scene.json", assets);
          } catch (const LoadError&) {
            throw;
          } catch (const std::exception& e) {
            failure = e.what();
            throw;
          }
        });
        if (!failure.empty()) NotALoadError(failure.c_str());
        if (ok) {
          world.Frame(1.0 / 60);
          world.Frame(1.0 / 60);
        }
        break;
      }
      case 4: {
        // The text as a scene file whose content is prepared ahead: preparing
        // never raises, and always ends.
        AssetCache& cache = assets;
        cache.Clear();
        {
          std::ofstream out(cache.Root() / "Scenes/Fuzz.scene.json", std::ios::binary | std::ios::trunc);
          out << text;
        }
        ScenePrep prep(cache, "Scenes/Fuzz.scene.json");
        int shares = 0;
        while (!prep.Step())
          if (++shares > 10000) NotALoadError("a preparation that does not end");
        break;
      }
    }
  } catch (const LoadError&) {
    // The expected answer to bad content.
  } catch (const std::exception& e) {
    NotALoadError(e.what());
  }
  return 0;
}
