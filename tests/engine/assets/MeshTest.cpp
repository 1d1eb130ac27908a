// Built-in primitives: sizes as documented, unit normals, and every triangle
// wound clockwise seen from its front.

#include <gtest/gtest.h>

#include "engine/assets/Mesh.h"

using namespace engine;

namespace {

struct Primitive {
  // Extents are half sizes measured from the centre: a cube with sides of 1 has 0.5 on each axis.
  PrimitiveType type;
  Vec3 extents;
};

class Primitives : public ::testing::TestWithParam<Primitive> {};

TEST_P(Primitives, FitTheirBoundsFaceOutwardAndWindClockwise) {
  Mesh mesh(Mesh::PrimitiveName(GetParam().type), GetParam().type);
  EXPECT_EQ(mesh.GetBounds().Extents(), GetParam().extents);
  const MeshData& d = mesh.Data();
  ASSERT_FALSE(d.indices.empty());
  ASSERT_EQ(d.normals.size(), d.positions.size());
  ASSERT_EQ(d.uvs.size(), d.positions.size());
  // Starts far outside the shapes, so the first vertex replaces both corners. The box found this
  // way checks the stored bounds against the real vertices.
  Vec3 lo(1e9f), hi(-1e9f);
  for (size_t i = 0; i < d.positions.size(); ++i) {
    lo = glm::min(lo, d.positions[i]);
    hi = glm::max(hi, d.positions[i]);
    EXPECT_NEAR(glm::length(d.normals[i]), 1.0f, 1e-4f);
  }
  EXPECT_TRUE(math::Approximately(lo, -GetParam().extents)) << lo.x << " " << lo.y << " " << lo.z;
  EXPECT_TRUE(math::Approximately(hi, GetParam().extents)) << hi.x << " " << hi.y << " " << hi.z;
  ASSERT_EQ(d.indices.size() % 3, 0u);
  int degenerate = 0;
  for (size_t t = 0; t < d.indices.size(); t += 3) {
    Vec3 a = d.positions[d.indices[t]], b = d.positions[d.indices[t + 1]], c = d.positions[d.indices[t + 2]];
    // The cross product must point the same way as the vertex normals. With x right and y up, the
    // clockwise corners (0,0), (0,1), (1,1) give (0, 0, -1), the normal of the quad.
    Vec3 face = glm::cross(b - a, c - a);
    // A triangle without area has no direction to compare.
    if (glm::length(face) < 1e-7f) {
      ++degenerate;  // the poles of round shapes
      continue;
    }
    Vec3 n = d.normals[d.indices[t]] + d.normals[d.indices[t + 1]] + d.normals[d.indices[t + 2]];
    EXPECT_GT(glm::dot(face, n), 0) << "triangle " << t / 3;
  }
  // At least one triangle must have been compared, or the loop proved nothing.
  EXPECT_LT(degenerate, static_cast<int>(d.indices.size() / 3));
}

INSTANTIATE_TEST_SUITE_P(Each, Primitives,
                         ::testing::Values(Primitive{PrimitiveType::Cube, {0.5f, 0.5f, 0.5f}},
                                           Primitive{PrimitiveType::Sphere, {0.5f, 0.5f, 0.5f}},
                                           Primitive{PrimitiveType::Cylinder, {0.5f, 1, 0.5f}},
                                           Primitive{PrimitiveType::Capsule, {0.5f, 1, 0.5f}},
                                           Primitive{PrimitiveType::Quad, {0.5f, 0.5f, 0}},
                                           Primitive{PrimitiveType::Plane, {5, 0, 5}}),
                         [](const auto& info) { return std::string(Mesh::PrimitiveName(info.param.type)); });

TEST(Meshes, AQuadFacesMinusZAndAPlaneFacesUp) {
  EXPECT_EQ(Mesh("q", PrimitiveType::Quad).Data().normals[0], Vec3(0, 0, -1));
  EXPECT_EQ(Mesh("p", PrimitiveType::Plane).Data().normals[0], Vec3(0, 1, 0));
}

TEST(Meshes, VertexDataIsCheckedAndGivesItsBounds) {
  MeshData d;
  d.positions = {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}};
  d.indices = {0, 1, 2};
  Mesh m("tri", d);
  // The centre is midway between the smallest and largest corner: x from 0 to 2, y from 0 to 4.
  EXPECT_EQ(m.GetBounds().center, Vec3(1, 2, 0));
  // Three positions allow indices 0 to 2, so 3 is refused on construction.
  d.indices = {0, 1, 3};
  EXPECT_THROW(Mesh("bad", d), Error);
  EXPECT_EQ(Mesh::PrimitiveByName("capsule"), PrimitiveType::Capsule);
  // An unknown name gives an empty result, not an exception.
  EXPECT_FALSE(Mesh::PrimitiveByName("Cone"));
}

}  // namespace
