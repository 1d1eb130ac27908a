/*
 * Builds vertex and index lists for a cube, a sphere and a square, with triangles wound
 * counter-clockwise seen from the side their normals face. The functions share no state and touch
 * no GL. Vertices are repeated wherever a normal or uv differs at the same position.
 */
#include "app/viewer/Primitives.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace salon::app::viewer {

MeshData CubeMesh() {
  MeshData m;
  // Each face: its normal and two axes spanning it (u, v), counter-clockwise seen from outside.
  const glm::vec3 faces[6][3] = {
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& f : faces) {
    // Faces share no corners, giving 24 vertices. The second face has base 4 and indices 4, 5, 6,
    // 4, 6, 7.
    const auto base = static_cast<uint32_t>(m.positions.size());
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& c : corners) {
      // On the +Z face, corner (0, 0) becomes (-0.5, -0.5, 0.5).
      m.positions.push_back(f[0] * 0.5f + f[1] * (c.x - 0.5f) + f[2] * (c.y - 0.5f));
      m.normals.push_back(f[0]);
      m.uvs.push_back(c);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  }
  return m;
}

MeshData SphereMesh(int slices, int stacks) {
  // Fewer than 3 slices or 2 stacks would enclose no volume.
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  MeshData m;
  for (int st = 0; st <= stacks; ++st) {
    const float v = static_cast<float>(st) / static_cast<float>(stacks);
    const float phi = v * glm::pi<float>();  // 0 at the top
    // Runs to slices inclusive: the last column repeats the first one's positions with u = 1,
    // otherwise the texture would run backwards across the final slice.
    for (int sl = 0; sl <= slices; ++sl) {
      const float u = static_cast<float>(sl) / static_cast<float>(slices);
      const float theta = u * glm::two_pi<float>();
      const glm::vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
      m.positions.push_back(n * 0.5f);
      m.normals.push_back(n);
      m.uvs.push_back({u, 1.f - v});
    }
  }
  const auto row = static_cast<uint32_t>(slices + 1);
  for (uint32_t st = 0; st < static_cast<uint32_t>(stacks); ++st) {
    for (uint32_t sl = 0; sl < static_cast<uint32_t>(slices); ++sl) {
      // With 3 slices, row is 4; st = 1 and sl = 2 give a = 6, b = 10 and triangles 6, 10, 7 and
      // 7, 10, 11. At the poles one of the two has no area.
      const uint32_t a = st * row + sl, b = a + row;
      for (uint32_t i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(i);
    }
  }
  return m;
}

MeshData QuadMesh() {
  MeshData m;
  m.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m.normals.assign(4, {0, 0, 1});
  m.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

}  // namespace salon::app::viewer
