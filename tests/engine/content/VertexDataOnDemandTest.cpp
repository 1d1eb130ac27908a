// Vertex data read when first drawn: a headless run's meshes (mesh files and
// models' meshes) are loaded without their vertices, give the same data as a
// load that reads everything once asked, and a bad mesh file is the same
// error, found then. Path problems are still found at load.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/assets/Mesh.h"
#include "engine/content/AssetCache.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Error.h"
#include "engine/scene/Object.h"
#include "engine/world/World.h"
#include "tests/support/ContentTree.h"
#include "tests/support/MeshFile.h"

using namespace engine;

namespace {

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

void ExpectSameData(const Mesh& a, const Mesh& b) {
  EXPECT_EQ(a.Name(), b.Name());
  const MeshData &x = a.Data(), &y = b.Data();
  EXPECT_EQ(x.positions, y.positions);
  EXPECT_EQ(x.normals, y.normals);
  EXPECT_EQ(x.uvs, y.uvs);
  EXPECT_EQ(x.indices, y.indices);
  EXPECT_EQ(x.joints, y.joints);
  EXPECT_EQ(x.weights, y.weights);
  EXPECT_EQ(x.bindPoses, y.bindPoses);
  EXPECT_EQ(a.SubMeshCount(), b.SubMeshCount());
  EXPECT_EQ(a.Skinned(), b.Skinned());
  EXPECT_EQ(a.GetBounds().center, b.GetBounds().center);
  EXPECT_EQ(a.GetBounds().size, b.GetBounds().size);
}

TEST(VertexDataOnDemand, MeshFilesAreReadWhenFirstAskedWithTheSameDataAndErrors) {
  using salon::test::MeshGlb;
  salon::test::ContentTree tree;
  tree.Write("project.json", R"({"scenes": []})");
  tree.Write("Meshes/Tri.mesh.glb", MeshGlb({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2}));
  tree.Write("Meshes/Full.mesh.glb", MeshGlb({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2, 0, 2, 1},
                                             {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, {{0, 0}, {1, 0.25f}, {0, 1}}));
  const std::string fixture = tree.Read("Meshes/Tri.mesh.glb");
  auto write = [&](const std::string& file, const std::string& bytes) { tree.Write(file, bytes); };
  // Bad files, each found at first use with the error a full load gives.
  write("Meshes/Bad.mesh.glb", MeshGlb({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 3}));
  write("Meshes/Junk.mesh.glb", "not a model");
  write("Meshes/Cut.mesh.glb", fixture.substr(0, fixture.size() - 8));
  std::ifstream figure(salon::test::FixtureDir("gltf") / "Binary/Plain.glb", std::ios::binary);
  write("Meshes/Two.mesh.glb", std::string(std::istreambuf_iterator<char>(figure), std::istreambuf_iterator<char>()));
  write("Meshes/Old.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})");
  auto eagerWorld = tree.MakeWorld();
  auto& eager = eagerWorld->Service<AssetCache>();
  auto lazyWorld = tree.MakeWorld();
  auto& lazy = lazyWorld->Service<AssetCache>();
  lazy.SetVertexDataOnDemand(true);

  for (const char* path : {"Meshes/Tri", "Meshes/Full"}) {
    SCOPED_TRACE(path);
    auto later = lazy.Load<Mesh>(path);
    EXPECT_FALSE(later->HasData());
    EXPECT_EQ(later->AssetPath(), path);
    ExpectSameData(*later, *eager.Load<Mesh>(path));
  }
  // Back in the engine's space as written, named after the file, one sub-mesh.
  auto full = eager.Load<Mesh>("Meshes/Full");
  EXPECT_EQ(full->Name(), "Full");
  EXPECT_EQ(full->Data().positions, (std::vector<Vec3>{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}));
  EXPECT_EQ(full->Data().normals, (std::vector<Vec3>{{0, 0, -1}, {0, 0, -1}, {0, 0, -1}}));
  EXPECT_EQ(full->Data().uvs, (std::vector<Vec2>{{0, 0}, {1, 0.25f}, {0, 1}}));
  EXPECT_EQ(full->Data().indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 1}));
  EXPECT_TRUE(full->Data().subMeshes.empty());
  EXPECT_EQ(eager.Load<Mesh>("Meshes/Tri")->Data().normals.size(), 3u);  // made from the faces

  const std::pair<const char*, std::string> bad[] = {
      {"Meshes/Bad", "Meshes/Bad.mesh.glb: expected indices below the vertex count (3) on mesh 0 primitive 0"},
      {"Meshes/Junk", "Meshes/Junk.mesh.glb: expected a glTF 2.0 binary (the file does not start with \"glTF\")"},
      {"Meshes/Cut", "Meshes/Cut.mesh.glb: expected a glTF 2.0 binary (its BIN chunk runs past the end of the file)"},
      {"Meshes/Two", "Meshes/Two.mesh.glb: expected a mesh file of one mesh (it has 2; a file of several is a model)"},
  };
  for (const auto& [path, expected] : bad) {
    SCOPED_TRACE(path);
    auto later = lazy.Load<Mesh>(path);
    EXPECT_EQ(ErrorOf([&] { eager.Load<Mesh>(path); }), expected);
    EXPECT_EQ(ErrorOf([&] { later->Data(); }), expected);
    // Once: the mesh is then empty and draws nothing.
    EXPECT_EQ(ErrorOf([&] { later->Data(); }), "");
    EXPECT_TRUE(later->Data().positions.empty());
    EXPECT_EQ(later->SubMeshCount(), 1);
  }

  // A missing file is still an error at load, worded as before; a mesh file of
  // the old text format is named as such.
  const std::string missing = ErrorOf([&] { eager.Load<Mesh>("Meshes/Nope"); });
  EXPECT_NE(missing, "");
  EXPECT_EQ(ErrorOf([&] { lazy.Load<Mesh>("Meshes/Nope"); }), missing);
  for (AssetCache* cache : {&eager, &lazy})
    EXPECT_EQ(ErrorOf([&] { cache->Load<Mesh>("Meshes/Old"); }),
              "Meshes/Old: expected a mesh: there is no file Meshes/Old.mesh.glb (Meshes/Old.mesh.json is a mesh file "
              "of the old text format, which is no longer read: mesh files are glTF binaries now)");
}

// Every mesh of a model: none read at load, each the same as a full load once asked.
TEST(VertexDataOnDemand, ModelMeshesAreReadFromTheKeptBuffersWhenFirstAsked) {
  for (const char* path : {"Models/Figure", "Binary/Figure"}) {
    SCOPED_TRACE(path);
    auto eagerWorld = salon::test::MakeContentWorld(salon::test::FixtureDir("gltf"));
    auto lazyWorld = salon::test::MakeContentWorld(salon::test::FixtureDir("gltf"));
    lazyWorld->Service<AssetCache>().SetVertexDataOnDemand(true);
    Handle<Object> lazy = lazyWorld->Service<AssetCache>().Load<Object>(path);
    Handle<Object> eager = eagerWorld->Service<AssetCache>().Load<Object>(path);
    ASSERT_TRUE(lazy && eager);
    for (const char* node : {"Body", "Rig/Hips/Spine/Head/Hat"}) {
      SCOPED_TRACE(node);
      auto meshOf = [&](const Object& root) -> std::shared_ptr<Mesh> {
        const Object& o = *root.Find(node);
        if (auto s = o.GetComponent<SkinnedMeshRenderer>()) return s->mesh;
        if (auto f = o.GetComponent<MeshFilter>()) return f->mesh;
        return nullptr;
      };
      auto later = meshOf(*lazy), now = meshOf(*eager);
      ASSERT_TRUE(later && now);
      EXPECT_FALSE(later->HasData());
      EXPECT_TRUE(now->HasData());
      ExpectSameData(*later, *now);
    }
  }
}

// A model whose vertex accessor is broken loads its tree, and its mesh's first use names the file and the fault.
TEST(VertexDataOnDemand, ABrokenModelMeshIsFoundWhenFirstAsked) {
  auto world = salon::test::MakeContentWorld(salon::test::FixtureDir("gltf"));
  world->Service<AssetCache>().SetVertexDataOnDemand(true);
  Handle<Object> model = world->Service<AssetCache>().Load<Object>("Models/BrokenAccessor");
  ASSERT_TRUE(model);
  std::shared_ptr<Mesh> mesh;
  std::vector<Object*> stack{model.Get()};
  while (!stack.empty() && !mesh) {
    Object* o = stack.back();
    stack.pop_back();
    if (auto s = o->GetComponent<SkinnedMeshRenderer>()) mesh = s->mesh;
    else if (auto f = o->GetComponent<MeshFilter>()) mesh = f->mesh;
    for (int i = 0; i < o->ChildCount(); ++i) stack.push_back(&o->GetChild(i));
  }
  ASSERT_TRUE(mesh);
  const std::string error = ErrorOf([&] { mesh->Data(); });
  EXPECT_NE(error.find("Models/BrokenAccessor.gltf"), std::string::npos) << error;
  EXPECT_NE(error.find("an accessor inside its buffer view"), std::string::npos) << error;
}

}  // namespace
