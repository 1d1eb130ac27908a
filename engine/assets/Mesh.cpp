/*
 * Makes mesh geometry and checks it. A mesh starts as a primitive, whose vertices are built on the
 * first call of Data, as given data, which the constructor validates, or with a function that
 * ReadNow runs later to fill it. Data and SubMeshCount call Ready before they look at the fields,
 * because ReadNow replaces them. The primitives are put together from grids, lathes and caps that
 * append to one MeshData.
 */
#include "engine/assets/Mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/runtime/Error.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Centre and full size, known without building any vertices. They must match BuildPrimitive: a
// cylinder of radius 0.5 from y = -1 to 1 gives 1 x 2 x 1.
Bounds PrimitiveBounds(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Cube: return {{0, 0, 0}, {1, 1, 1}};
    case PrimitiveType::Sphere: return {{0, 0, 0}, {1, 1, 1}};
    case PrimitiveType::Cylinder:
    case PrimitiveType::Capsule: return {{0, 0, 0}, {1, 2, 1}};
    case PrimitiveType::Quad: return {{0, 0, 0}, {1, 1, 0}};
    case PrimitiveType::Plane: return {{0, 0, 0}, {10, 0, 10}};
  }
  return {};
}

Bounds BoundsOf(const std::vector<Vec3>& ps) {
  if (ps.empty()) return {};
  Vec3 lo = ps[0], hi = ps[0];
  for (const Vec3& p : ps) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Bounds::FromMinMax(lo, hi);
}

// Add a quad a-b-c-d (clockwise seen from the front) as two triangles: in
// formula terms cross(b - a, c - a) points along the front normal.
void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  // Both triangles share the diagonal a-c and keep the same winding.
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

uint32_t AddVertex(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<uint32_t>(m.positions.size() - 1);
}

// A grid of (cols+1) x (rows+1) vertices over a rectangle: origin + u*s + v*t
// for s, t in [0, 1]; its front faces along cross(u, v). Texture coordinates
// are (s, t), or (t, s) with swapUv.
void AddGrid(MeshData& m, Vec3 origin, Vec3 u, Vec3 v, Vec3 normal, int cols, int rows, bool swapUv = false) {
  // Indices start after the vertices already present, so several grids can go into one mesh. cols
  // and rows must be at least 1, as both are divisors below.
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) {
      float s = static_cast<float>(c) / static_cast<float>(cols), t = static_cast<float>(r) / static_cast<float>(rows);
      AddVertex(m, origin + u * s + v * t, normal, swapUv ? Vec2(t, s) : Vec2(s, t));
    }
  // Vertices lie row by row: with 10 columns a row has 11, so at(0, 1) is base + 11.
  auto at = [&](int c, int r) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) AddQuad(m, at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1));
}

// A surface of revolution about y: rings of (x = radius(t), y = height(t)) for t in [0, 1] bottom to top.
template <class Profile>
void AddLathe(MeshData& m, int segments, int rings, Profile profile) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    auto [radius, y, ny] = profile(t);
    // The last vertex of a ring repeats the first position with a texture coordinate of 1 instead
    // of 0; without it the last segment would run the texture backwards. 24 segments need 25
    // vertices per ring.
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 dir(std::sin(a), 0, std::cos(a));
      // ny is the normal's vertical part, and the root gives the horizontal part that makes its
      // length 1. The max keeps a rounding error in ny from putting a negative number under the
      // root.
      Vec3 n = glm::normalize(dir * std::sqrt(std::max(0.0f, 1 - ny * ny)) + Vec3(0, ny, 0));
      AddVertex(m, dir * radius + Vec3(0, y, 0), n, {static_cast<float>(s) / static_cast<float>(segments), t});
    }
  }
  auto at = [&](int s, int r) { return base + static_cast<uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) AddQuad(m, at(s, r), at(s + 1, r), at(s + 1, r + 1), at(s, r + 1));
}

// A flat disc at height y facing up (+1) or down (-1).
void AddCap(MeshData& m, float y, float radius, float facing, int segments) {
  Vec3 n(0, facing, 0);
  uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  uint32_t first = static_cast<uint32_t>(m.positions.size());
  // The rim has vertices of its own, because the side's vertices at the same places carry
  // horizontal normals.
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    AddVertex(m, {std::sin(a) * radius, y, std::cos(a) * radius}, n, {0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f});
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = first + static_cast<uint32_t>(s), b = a + 1;
    // The angle runs from +z towards +x, so centre, a, b faces up; swapping the last two turns the
    // disc to face down.
    if (facing > 0) m.indices.insert(m.indices.end(), {centre, a, b});
    else m.indices.insert(m.indices.end(), {centre, b, a});
  }
}

}  // namespace

MeshData BuildPrimitive(PrimitiveType type) {
  MeshData m;
  // A const int with a constant value, which the lambdas below can read without capturing it.
  const int seg = 24;
  switch (type) {
    case PrimitiveType::Cube: {
      const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
      for (int i = 0; i < 3; ++i)
        for (float sign : {1.0f, -1.0f}) {
          Vec3 n = axes[i] * sign;
          // The sign flips u along with n, so cross(u, v) still points outwards: for -x, u is -y
          // and v is z. Each face has its own four vertices, 24 in all, to keep the edges sharp.
          Vec3 u = axes[(i + 1) % 3] * sign, v = axes[(i + 2) % 3];
          AddGrid(m, n * 0.5f - u * 0.5f - v * 0.5f, u, v, n, 1, 1);
        }
      break;
    }
    case PrimitiveType::Sphere:
      AddLathe(m, seg, seg / 2, [](float t) {
        // phi runs from -90 to 90 degrees, pole to pole; on a sphere its sine is also the normal's
        // y.
        float phi = kPi * (t - 0.5f);
        return std::tuple{0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi)};
      });
      break;
    case PrimitiveType::Cylinder:
      AddLathe(m, seg, 1, [](float t) { return std::tuple{0.5f, 2 * t - 1, 0.0f}; });
      AddCap(m, 1, 0.5f, 1, seg);
      AddCap(m, -1, 0.5f, -1, seg);
      break;
    case PrimitiveType::Capsule:
      // Two hemispheres of radius 0.5 joined by a side of height 1.
      AddLathe(m, seg, seg / 2 + 1, [](float t) {
        const int half = seg / 4;
        // Recovers the ring number from t. With 24 segments, half is 6 and the rings are 0 to 13:
        // 0 to 6 form the lower hemisphere and 7 to 13 the upper. Rings 6 and 7 both have phi = 0,
        // at y = -0.5 and 0.5, and the band between them is the side.
        int ring = static_cast<int>(std::lround(t * (seg / 2 + 1)));
        float phi;
        float centre;
        if (ring <= half) {
          phi = kPi * 0.5f * (static_cast<float>(ring) / half - 1);
          centre = -0.5f;
        } else {
          phi = kPi * 0.5f * (static_cast<float>(ring - half - 1) / half);
          centre = 0.5f;
        }
        return std::tuple{0.5f * std::cos(phi), centre + 0.5f * std::sin(phi), std::sin(phi)};
      });
      break;
    // u is +y and v is +x, so the front faces -z; swapUv makes the first texture coordinate follow
    // x again.
    case PrimitiveType::Quad: AddGrid(m, {-0.5f, -0.5f, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}, 1, 1, true); break;
    case PrimitiveType::Plane: AddGrid(m, {-5, 0, -5}, {0, 0, 10}, {10, 0, 0}, {0, 1, 0}, 10, 10, true); break;
  }
  return m;
}

Mesh::Mesh(std::string name, PrimitiveType type)
    : name_(std::move(name)), primitive_(type), bounds_(PrimitiveBounds(type)) {}

// Throws on inconsistent data, so later users can index the arrays without checking. Normals and
// uvs may be absent, but joints and weights must come together.
Mesh::Mesh(std::string name, MeshData data) : name_(std::move(name)), hasData_(true), data_(std::move(data)) {
  const size_t n = data_.positions.size();
  if (data_.indices.size() % 3 != 0) throw Error("mesh " + name_ + ": the index count is not a multiple of 3");
  for (uint32_t i : data_.indices)
    if (i >= n) throw Error("mesh " + name_ + ": index " + std::to_string(i) + " is past the last vertex");
  if (!data_.normals.empty() && data_.normals.size() != n) throw Error("mesh " + name_ + ": one normal per vertex expected");
  if (!data_.uvs.empty() && data_.uvs.size() != n) throw Error("mesh " + name_ + ": one uv per vertex expected");
  if (!data_.joints.empty() || !data_.weights.empty()) {
    if (data_.joints.size() != n || data_.weights.size() != n)
      throw Error("mesh " + name_ + ": one set of joints and weights per vertex expected");
    if (data_.bindPoses.size() > static_cast<size_t>(kMaxJoints))
      throw Error("mesh " + name_ + ": at most " + std::to_string(kMaxJoints) + " joints");
    for (const auto& js : data_.joints)
      for (uint16_t j : js)
        if (j >= data_.bindPoses.size()) throw Error("mesh " + name_ + ": joint " + std::to_string(j) + " has no bind pose");
  }
  // The start is widened before the addition, so the sum is not formed in a narrower type.
  for (const SubMesh& sm : data_.subMeshes)
    if (sm.firstIndex % 3 != 0 || sm.indexCount % 3 != 0 ||
        static_cast<size_t>(sm.firstIndex) + sm.indexCount > data_.indices.size())
      throw Error("mesh " + name_ + ": a sub-mesh outside the triangles");
  bounds_ = BoundsOf(data_.positions);
}

Mesh::Mesh(std::string name, std::function<Mesh()> read) : name_(std::move(name)), read_(std::move(read)) {}

void Mesh::ReadNow() const {
  // Taken first: a failed read leaves the mesh empty and is not tried again.
  std::function<Mesh()> read = std::move(read_);
  read_ = nullptr;
  // Set before the read so that, if it throws, Data returns the empty data and does not reach for
  // a primitive.
  hasData_ = true;
  Mesh m = read();
  // The mesh returned may have a read of its own pending, which must finish before its fields are
  // taken.
  m.Ready();
  name_ = std::move(m.name_);
  primitive_ = m.primitive_;
  bounds_ = m.bounds_;
  // Can become false again when the result is a primitive; Data then builds its vertices on
  // demand.
  hasData_ = m.hasData_;
  data_ = std::move(m.data_);
}

int Mesh::SubMeshCount() const {
  Ready();
  // A mesh without sub-meshes counts as one part.
  return hasData_ && !data_.subMeshes.empty() ? static_cast<int>(data_.subMeshes.size()) : 1;
}

std::optional<PrimitiveType> Mesh::PrimitiveByName(const std::string& name) {
  std::string lower = name;
  // Taking unsigned char matters: std::tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder, PrimitiveType::Capsule,
                          PrimitiveType::Quad, PrimitiveType::Plane}) {
    std::string n = PrimitiveName(t);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == lower) return t;
  }
  return std::nullopt;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube: return "Cube";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Quad: return "Quad";
    case PrimitiveType::Plane: return "Plane";
  }
  return "";
}

const MeshData& Mesh::Data() const {
  Ready();
  if (!hasData_) {
    data_ = BuildPrimitive(*primitive_);
    hasData_ = true;
  }
  return data_;
}

}  // namespace engine
