// The fast mesh-file reader: every mesh of the game's content reads as the
// general reader reads it; anything off the plain shape is left to the
// general reader, and a bad file gives the same error either way.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/AssetCache.h"
#include "engine/content/MeshReader.h"
#include "engine/runtime/Error.h"
#include "tests/support/ContentTree.h"

using engine::MeshText;
using engine::ReadMeshFast;

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The vectors of a key as the general parser reads them (through double, as field loading does).
template <class V, int N>
std::vector<V> Vectors(const nlohmann::json& doc, const char* key) {
  std::vector<V> out;
  if (!doc.contains(key)) return out;
  for (const auto& a : doc[key]) {
    V v;
    for (int i = 0; i < N; ++i) v[i] = static_cast<float>(a[i].get<double>());
    out.push_back(v);
  }
  return out;
}

TEST(MeshReader, EveryContentMeshReadsAsTheGeneralReaderReadsIt) {
  int meshes = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(SALON_CONTENT_DIR)) {
    const std::string path = e.path().string();
    if (path.size() < 10 || path.substr(path.size() - 10) != ".mesh.json") continue;
    SCOPED_TRACE(path);
    const std::string text = ReadFile(e.path());
    MeshText fast;
    ASSERT_TRUE(ReadMeshFast(text, fast));
    const nlohmann::json doc = nlohmann::json::parse(text);
    EXPECT_EQ(fast.data.positions, (Vectors<engine::Vec3, 3>(doc, "vertices")));
    EXPECT_EQ(fast.data.normals, (Vectors<engine::Vec3, 3>(doc, "normals")));
    EXPECT_EQ(fast.data.uvs, (Vectors<engine::Vec2, 2>(doc, "uvs")));
    EXPECT_EQ(fast.triangles, doc["triangles"].get<std::vector<int>>());
    ++meshes;
  }
  EXPECT_GT(meshes, 0);
}

TEST(MeshReader, WhatIsOffThePlainShapeIsLeftToTheGeneralReader) {
  const char* cases[] = {
      R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 0], "primitive": "Cube"})",  // another key
      R"({"vertices": [[0, 0, 0]], "vertices": [[1, 1, 1]], "triangles": []})",     // a key twice
      R"({"name": "a\"b", "vertices": [], "triangles": []})",                       // an escape
      R"({"vertices": [[0, 0, 0, 0]], "triangles": []})",                           // four numbers
      R"({"vertices": [[0, 0]], "triangles": []})",                                 // two
      R"({"vertices": [[01, 0, 0]], "triangles": []})",                             // not JSON numbers
      R"({"vertices": [[1., 0, 0]], "triangles": []})",
      R"({"vertices": [[+1, 0, 0]], "triangles": []})",
      R"({"vertices": [[1e999, 0, 0]], "triangles": []})",                          // out of range
      R"({"vertices": [], "triangles": [1.5]})",                                    // not a whole number
      R"({"vertices": [], "triangles": [4294967296]})",
      R"({"vertices": [], "triangles": []} x)",                                     // text after it
      R"({"vertices": [], "triangles": [])",                                        // cut short
      R"({"vertices": [[0, 0, 0],], "triangles": []})",                             // a trailing comma
  };
  for (const char* text : cases) {
    MeshText out;
    EXPECT_FALSE(ReadMeshFast(text, out)) << text;
  }
  MeshText ok;
  EXPECT_TRUE(ReadMeshFast(R"( { "name" : "Tri" , "vertices":[[0,0,0],[1,-0.5e1,2E-3],[0,1,0]],"uvs":[],"triangles":[0,1,2]} )", ok));
  EXPECT_EQ(ok.name, "Tri");
  EXPECT_EQ(ok.data.positions[1], engine::Vec3(1, -5, 0.002f));
}

TEST(MeshReader, ABadMeshFileGivesTheSameErrorOnEitherPath) {
  salon::test::ContentTree tree;
  tree.Write("project.json", R"({"scenes": []})");
  // Plain shape (the fast path) and the same with a key order the general reader takes too.
  tree.Write("Meshes/Fast.mesh.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 3]})");
  tree.Write("Meshes/General.mesh.json",
             R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 3], "name": "a\u0062"})");
  tree.Write("Meshes/Normals.mesh.json", R"({"vertices": [[0, 0, 0]], "normals": [], "triangles": [], "uvs": [[0, 0], [1, 1]]})");
  auto world = tree.MakeWorld();
  auto& cache = world->Service<engine::AssetCache>();
  auto error = [&](const std::string& path) -> std::string {
    try {
      cache.Load<engine::Mesh>(path);
    } catch (const engine::Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(error("Meshes/Fast"), "Meshes/Fast.mesh.json at /triangles/2: expected a vertex index in [0, 3)");
  EXPECT_EQ(error("Meshes/General"), "Meshes/General.mesh.json at /triangles/2: expected a vertex index in [0, 3)");
  EXPECT_EQ(error("Meshes/Normals"), "Meshes/Normals.mesh.json at /uvs: expected one uv per vertex (1)");
}

}  // namespace
