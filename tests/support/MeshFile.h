/*
 * Vertex arrays are packed into one binary buffer, each with a view and an accessor that say where
 * it lies. A JSON document then refers to those accessors by index, and both parts are joined
 * behind a length-prefixed header into a string the caller can write out as is.
 */
#pragma once
// Mesh files for tests: the .mesh.glb the content generator writes
// (tools/content/writer.py, write_mesh), made from vertex data in the
// engine's space: one mesh on one node, x mirrored, triangles turned round
// and v flipped into glTF's conventions, as the loader expects them.
//
//   tree.Write("Meshes/Tri.mesh.glb", salon::test::MeshGlb({{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}, {0, 1, 2}));

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Math.h"

namespace salon::test {

// Empty normals or uvs leave their attribute out. Array lengths are not compared, so pass one
// entry per position.
inline std::string MeshGlb(const std::vector<engine::Vec3>& positions, const std::vector<uint32_t>& triangles,
                           const std::vector<engine::Vec3>& normals = {}, const std::vector<engine::Vec2>& uvs = {}) {
  std::string bin;
  nlohmann::json views = nlohmann::json::array(), accessors = nlohmann::json::array();
  // Fill just one of floats and ints: it decides the bytes copied and the component type. Returns
  // the new accessor's index.
  auto add = [&](const std::vector<float>& floats, const std::vector<uint32_t>& ints, size_t count, const char* type) {
    while (bin.size() % 4) bin.push_back('\0');
    const size_t start = bin.size();
    if (!floats.empty()) bin.append(reinterpret_cast<const char*>(floats.data()), floats.size() * 4);
    else bin.append(reinterpret_cast<const char*>(ints.data()), ints.size() * 4);
    // Three positions give offset 0 and length 36; three indices after them give offset 36 and
    // length 12.
    views.push_back({{"buffer", 0}, {"byteOffset", start}, {"byteLength", bin.size() - start}});
    accessors.push_back({{"bufferView", views.size() - 1}, {"componentType", floats.empty() ? 5125 : 5126},
                         {"count", count}, {"type", type}});
    return accessors.size() - 1;
  };
  auto mirrored = [](const std::vector<engine::Vec3>& vs) {
    std::vector<float> f;
    for (const auto& v : vs) f.insert(f.end(), {-v.x, v.y, v.z});
    return f;
  };
  nlohmann::json attributes = {{"POSITION", add(mirrored(positions), {}, positions.size(), "VEC3")}};
  if (!normals.empty()) attributes["NORMAL"] = add(mirrored(normals), {}, normals.size(), "VEC3");
  if (!uvs.empty()) {
    std::vector<float> f;
    for (const auto& uv : uvs) f.insert(f.end(), {uv.x, 1 - uv.y});
    attributes["TEXCOORD_0"] = add(f, {}, uvs.size(), "VEC2");
  }
  std::vector<uint32_t> turned = triangles;
  // Mirroring x reverses the winding, so swapping two corners keeps each face's front: 0, 1, 2
  // becomes 0, 2, 1.
  for (size_t k = 0; k + 2 < turned.size(); k += 3) std::swap(turned[k + 1], turned[k + 2]);
  const size_t indices = add({}, turned, turned.size(), "SCALAR");
  // Built after the last add, because it copies the views, accessors and final buffer size.
  const nlohmann::json doc = {
      {"asset", {{"version", "2.0"}}},
      {"scene", 0},
      {"scenes", {{{"nodes", {0}}}}},
      {"nodes", {{{"mesh", 0}}}},
      {"meshes", {{{"primitives", {{{"attributes", attributes}, {"indices", indices}}}}}}},
      {"accessors", accessors},
      {"bufferViews", views},
      {"buffers", {{{"byteLength", bin.size()}}}},
  };
  // Pad before the header is written, since both lengths below count the padding; JSON ignores
  // trailing spaces.
  std::string text = doc.dump();
  while (text.size() % 4) text.push_back(' ');
  auto le32 = [](std::string& out, uint32_t v) {
    // Lowest byte first whatever the host's order: 2 becomes 02 00 00 00.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(v >> (8 * k)));
  };
  std::string glb = "glTF";
  le32(glb, 2);
  le32(glb, static_cast<uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
  le32(glb, static_cast<uint32_t>(text.size()));
  le32(glb, 0x4E4F534A);
  glb += text;
  le32(glb, static_cast<uint32_t>(bin.size()));
  le32(glb, 0x004E4942);
  glb += bin;
  return glb;
}

}  // namespace salon::test
