#include "app/viewer/SceneDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <unordered_map>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/ext/matrix_double3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/ext/matrix_double4x4.hpp>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/Particles.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDraw.h"
#include "engine/world/World.h"

namespace salon::app::viewer {

namespace {

// Assets live for the whole run, so their address is a stable cache key.
std::string KeyOf(const void* p) { return "asset:" + std::to_string(reinterpret_cast<uintptr_t>(p)); }

glm::vec4 Vec(engine::Color c) { return {c.r, c.g, c.b, c.a}; }

// Occluders: boxes covering at least this much of the view's -1..1 square
// (half a percent of the screen), the largest few of them.
constexpr double kOccluderArea = 0.02;
constexpr size_t kMaxOccluders = 16;
// The most faces times vertices of a mesh checked for being closed and convex
// (about a millisecond, once a mesh).
constexpr size_t kMaxShapeWork = 1'000'000;

std::array<glm::vec4, 8> ClipCorners(const engine::Bounds& b, const glm::mat4& modelViewProjection);

// The centre column, and any other value, falls to the default.
HAlign HorizontalOf(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::MiddleLeft:
    case engine::TextAnchor::LowerLeft: return HAlign::Left;
    case engine::TextAnchor::UpperRight:
    case engine::TextAnchor::MiddleRight:
    case engine::TextAnchor::LowerRight: return HAlign::Right;
    default: return HAlign::Centre;
  }
}

VAlign VerticalOf(engine::TextAnchor a) {
  switch (a) {
    case engine::TextAnchor::UpperLeft:
    case engine::TextAnchor::UpperCenter:
    case engine::TextAnchor::UpperRight: return VAlign::Top;
    case engine::TextAnchor::LowerLeft:
    case engine::TextAnchor::LowerCenter:
    case engine::TextAnchor::LowerRight: return VAlign::Bottom;
    default: return VAlign::Middle;
  }
}

}  // namespace

// The conversion runs inside this call, and only when the renderer has no mesh under the key.
// Joints and weights are copied for skinned meshes alone.
const GlMesh& SceneDraw::MeshOf(const engine::Mesh& mesh) {
  return renderer_.Mesh(KeyOf(&mesh), [&mesh] {
    const engine::MeshData& d = mesh.Data();
    MeshData out;
    out.positions.assign(d.positions.begin(), d.positions.end());
    out.normals.assign(d.normals.begin(), d.normals.end());
    out.uvs.assign(d.uvs.begin(), d.uvs.end());
    out.indices = d.indices;
    if (mesh.Skinned()) {
      out.joints.reserve(d.joints.size());
      for (const auto& j : d.joints) out.joints.emplace_back(j[0], j[1], j[2], j[3]);
      out.weights.assign(d.weights.begin(), d.weights.end());
    }
    return out;
  });
}

TextureTarget& SceneDraw::TargetOf(const engine::Texture& texture) {
  // The lookup inserts an empty pointer for a new texture, which the next line fills. The target
  // keeps the size the texture had at that moment.
  auto& t = targets_[&texture];
  if (!t) t = std::make_unique<TextureTarget>(KeyOf(&texture), texture.Width(), texture.Height());
  return *t;
}

const GlTexture* SceneDraw::TextureOf(const engine::Texture* texture) {
  if (!texture) return nullptr;
  if (texture->IsRenderTarget()) return &TargetOf(*texture).Texture();
  // The key names the texture's file too: an upload error says which it was.
  return &renderer_.Texture(texture->Label() + " (" + KeyOf(texture) + ")", [texture] {
    // The engine keeps rows bottom-up, images keep them top-down.
    const auto& px = texture->Pixels();
    RgbaImage img;
    img.width = texture->Width();
    img.height = texture->Height();
    img.pixels.resize(px.size());
    const size_t row = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < img.height; ++y)
      std::copy_n(px.begin() + static_cast<long>(row * static_cast<size_t>(img.height - 1 - y)), row,
                  img.pixels.begin() + static_cast<long>(row * static_cast<size_t>(y)));
    return img;
  });
}

void SceneDraw::Draw(const engine::Scene& scene, glm::ivec2 size) {
  const auto interface = engine::CollectInterfaceDraw(scene);
  // Must precede the clear: the interface samples these textures later in the frame, and drawing
  // them changes the renderer's frame size and viewport.
  DrawTargets(scene, interface, size);
  auto camera = engine::Camera::Main();
  // Without a main camera the frame gets a plain grey and the interface is still drawn.
  renderer_.Clear(camera ? Vec(camera->backgroundColor) : glm::vec4(0.2f, 0.2f, 0.22f, 1));
  renderer_.ClearDepth();
  if (camera) DrawWorld(scene, *camera);
  DrawInterface(interface);
}

void SceneDraw::DrawWorld(const engine::Scene& scene, const engine::Camera& camera) {
  const glm::mat4 view = camera.ViewMatrix();
  const glm::mat4 projection = camera.ProjectionMatrix();
  queued_.clear();
  joints_.clear();
  const glm::mat4 viewProjection = projection * view;
  const engine::Object& eye = camera.GetObject();
  eye_ = eye.Position();
  forward_ = eye.Forward();
  occluders_.clear();
  for (const auto& root : scene.Roots()) CollectObject(*root, view, projection, viewProjection);
  DropHidden();
  // Opaque parts nearest first: the depth test then turns away most of what
  // lies behind them (the room's walls, floor and ceiling cover the whole
  // frame, and drawn first everything else painted over them again). Equal
  // depths keep the scene's order. Blended parts follow in the scene's order,
  // over every opaque part, as they do not write depth.
  std::stable_sort(queued_.begin(), queued_.end(), [](const Queued& a, const Queued& b) {
    if (a.blended != b.blended) return !a.blended;
    return !a.blended && a.depth < b.depth;
  });
  GroupOpaqueParts();
  for (const Group& g : groups_) {
    Queued& q = queued_[g.first];
    if (g.parts.size() == 1) {
      if (q.jointsAt >= 0) q.draw.joints = joints_.data() + q.jointsAt;
      renderer_.DrawMesh(*q.mesh, q.draw);
      continue;
    }
    models_.clear();
    for (size_t i : g.parts) models_.push_back(queued_[i].draw.model);
    renderer_.DrawMeshInstances(*q.mesh, q.draw, models_);
  }
  for (const Queued& q : queued_)
    if (q.blended) renderer_.DrawMesh(*q.mesh, q.draw);
  DrawParticles(view, projection);
}

namespace {

// Whether two opaque parts draw alike but for their place: the same part of
// the same mesh, the same texture and colour, and the same state.
bool DrawAlike(const MeshDraw& a, const MeshDraw& b) {
  return a.firstIndex == b.firstIndex && a.indexCount == b.indexCount && a.texture == b.texture &&
         a.colour == b.colour && a.lit == b.lit && a.cullBack == b.cullBack && a.clockwiseFront == b.clockwiseFront &&
         a.depthTest == b.depthTest && a.blend == b.blend;
}

}  // namespace

const std::optional<SceneDraw::Inside>& SceneDraw::InsideOf(const engine::Mesh& mesh) {
  auto found = insides_.find(&mesh);
  if (found != insides_.end()) return found->second;
  std::optional<Inside>& box = insides_[&mesh];
  if (mesh.Primitive() == engine::PrimitiveType::Cube) return box = Inside{mesh.GetBounds(), 0.5f};
  if (mesh.SubMeshCount() != 1) return box;
  const engine::MeshData& d = mesh.Data();
  size_t first = 0, count = d.indices.size();
  if (!d.subMeshes.empty()) {
    first = d.subMeshes[0].firstIndex;
    count = d.subMeshes[0].indexCount;
  }
  // Meshes of many faces are left out: the check below takes faces times
  // vertices, and is made while a frame is drawn.
  if (count < 12 || count / 3 * d.positions.size() > kMaxShapeWork) return box;
  // Closed: every edge between two places is crossed as often one way as the
  // other (vertices split for normals or uvs share their place).
  auto place = [&](uint32_t i) {
    const glm::vec3 p = d.positions[i];
    return std::array<long, 3>{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
  };
  std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
  std::vector<glm::dvec4> planes;  // each triangle's, n . x + w; `side` below tells which sign is inside
  const engine::Bounds& bounds = mesh.GetBounds();
  const double size = glm::length(glm::dvec3(bounds.size));
  for (size_t t = first; t + 2 < first + count; t += 3) {
    const uint32_t i[3] = {d.indices[t], d.indices[t + 1], d.indices[t + 2]};
    for (int k = 0; k < 3; ++k) {
      const auto a = place(i[k]), b = place(i[(k + 1) % 3]);
      if (a == b) continue;
      if (a < b) ++edges[{a, b}];
      else --edges[{b, a}];
    }
    const glm::dvec3 a(d.positions[i[0]]), b(d.positions[i[1]]), c(d.positions[i[2]]);
    const glm::dvec3 n = glm::cross(b - a, c - a);
    const double len = glm::length(n);
    if (len < 1e-9 * size * size) continue;
    planes.emplace_back(n / len, -glm::dot(n / len, a));
  }
  for (const auto& [edge, balance] : edges)
    if (balance != 0) return box;
  // Convex: every vertex on one side of every triangle, the same side for all.
  const double eps = 1e-4 * size;
  double side = 0;
  for (const glm::dvec4& pl : planes)
    for (const glm::vec3& v : d.positions) {
      const double h = glm::dot(glm::dvec3(pl), glm::dvec3(v)) + pl.w;
      if (std::abs(h) <= eps) continue;
      if (side == 0) side = h < 0 ? 1 : -1;
      if (h * side > 0) return box;
    }
  if (side == 0) return box;
  // The largest box about the bounds' centre, of the bounds' proportions, that the faces enclose.
  auto inside = [&](double s) {
    for (int k = 0; k < 8; ++k) {
      const glm::dvec3 corner = glm::dvec3(bounds.center) +
                                s * 0.5 * glm::dvec3(bounds.size) * glm::dvec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
      for (const glm::dvec4& pl : planes)
        if ((glm::dot(glm::dvec3(pl), corner) + pl.w) * side > -eps) return false;
    }
    return true;
  };
  double lo = 0, hi = 1;
  if (!inside(1e-3)) return box;
  for (int step = 0; step < 20; ++step) {
    const double mid = 0.5 * (lo + hi);
    (inside(mid) ? lo : hi) = mid;
  }
  if (lo < 0.05) return box;
  // The ball: as far as the nearest face from the centre.
  double radius = std::numeric_limits<double>::infinity();
  for (const glm::dvec4& pl : planes)
    radius = std::min(radius, -(glm::dot(glm::dvec3(pl), glm::dvec3(bounds.center)) + pl.w) * side - eps);
  return box = Inside{engine::Bounds{bounds.center, bounds.size * static_cast<float>(lo)},
                      static_cast<float>(std::max(radius, 0.0))};
}

namespace {

// The least a linear map stretches any direction: the square root of the
// least eigenvalue of m^T m.
double LeastStretch(const glm::dmat3& m) {
  const glm::dmat3 a = glm::transpose(m) * m;
  const double p1 = a[0][1] * a[0][1] + a[0][2] * a[0][2] + a[1][2] * a[1][2];
  const double q = (a[0][0] + a[1][1] + a[2][2]) / 3;
  double least;
  if (p1 == 0) {
    least = std::min({a[0][0], a[1][1], a[2][2]});
  } else {
    const double p2 = (a[0][0] - q) * (a[0][0] - q) + (a[1][1] - q) * (a[1][1] - q) + (a[2][2] - q) * (a[2][2] - q) + 2 * p1;
    const double p = std::sqrt(p2 / 6);
    const double r = std::clamp(glm::determinant((a - glm::dmat3(q)) / p) / 2, -1.0, 1.0);
    least = q + 2 * p * std::cos(std::acos(r) / 3 + 2 * glm::pi<double>() / 3);
  }
  return std::sqrt(std::max(least, 0.0));
}

}  // namespace

void SceneDraw::AddOccluder(size_t part, const glm::mat4& model, const glm::mat4& modelViewProjection,
                            const glm::mat4& projection, const std::array<glm::vec4, 8>& corners,
                            const Inside& inside, bool cube) {
  const engine::Bounds& inner = inside.box;
  // Only a box wholly in front of the camera: one the near plane cuts shows
  // its inside, not its front.
  for (const glm::vec4& c : corners)
    if (c.w <= 0 || c.z <= -c.w) return;
  glm::vec2 lo(1), hi(-1);
  for (const glm::vec4& c : ClipCorners(inner, modelViewProjection)) {
    lo = glm::min(lo, glm::vec2(c) / c.w);
    hi = glm::max(hi, glm::vec2(c) / c.w);
  }
  lo = glm::clamp(lo, -1.f, 1.f);
  hi = glm::clamp(hi, -1.f, 1.f);
  const double area = double(std::max(hi.x - lo.x, 0.f)) * double(std::max(hi.y - lo.y, 0.f));
  // A ball hides more than the box inside it where the mesh is round.
  if (!cube && inside.radius > 0) {
    const glm::dvec3 centre(model * glm::vec4(inner.center, 1));
    const double radius = 0.98 * inside.radius * LeastStretch(glm::dmat3(glm::mat3(model)));
    const double distance = glm::dot(centre - glm::dvec3(eye_), glm::dvec3(forward_));
    if (distance > radius) {
      const double ballArea =
          4 * radius * radius * std::abs(projection[0][0] * projection[1][1]) / (distance * distance);
      if (ballArea >= kOccluderArea) occluders_.push_back({part, {}, centre, radius, ballArea});
    }
  }
  if (area < kOccluderArea) return;
  const glm::dmat4 m(modelViewProjection);
  if (std::abs(glm::determinant(m)) < 1e-12) return;  // flat: no volume to hide anything in
  // The box shrunk by a hundredth of its size on each side, so that what it
  // hides lies clearly inside its outline and clearly behind its front.
  // A plane p (p . x <= 0 inside) goes to clip space as inverse(m)^T p.
  const glm::dmat4 toClip = glm::transpose(glm::inverse(m));
  const glm::dvec3 centre(inner.center), half = 0.5 * 0.98 * glm::dvec3(inner.size);
  Occluder o{part, {}, glm::dvec3(0), 0, area};
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side) {
      glm::dvec4 plane(0);
      plane[axis] = side ? 1 : -1;
      plane.w = side ? -(centre[axis] + half[axis]) : centre[axis] - half[axis];
      o.planes[static_cast<size_t>(2 * axis + side)] = toClip * plane;
    }
  occluders_.push_back(o);
}

bool SceneDraw::Behind(const Occluder& o, const Queued& part) const {
  if (o.radius > 0) {
    // Each corner beyond where the line of sight to it enters the ball; what
    // a ball hides from a point is convex, so the whole box is hidden.
    const glm::dvec3 eye(eye_), f = eye - o.centre;
    const double c = glm::dot(f, f) - o.radius * o.radius;
    if (c <= 0) return false;
    for (const glm::vec3& corner : part.world) {
      const glm::dvec3 d = glm::dvec3(corner) - eye;
      const double a = glm::dot(d, d), b = 2 * glm::dot(f, d);
      const double disc = b * b - 4 * a * c;
      if (a <= 0 || disc <= 0) return false;
      const double enter = (-b - std::sqrt(disc)) / (2 * a);
      if (!(enter > 0 && enter <= 1)) return false;
    }
    return true;
  }
  const std::array<glm::vec4, 8>& corners = part.corners;
  // In the view's normalised space the camera looks along +z. A corner is
  // hidden when the line of sight through it enters the box before reaching
  // it; the box and what lies behind it form a convex set, so the corners
  // being in it puts the whole box of the part in it.
  for (const glm::vec4& c : corners) {
    if (c.w <= 0) return false;
    const glm::dvec3 p = glm::dvec3(c) / double(c.w);
    double enter = -std::numeric_limits<double>::infinity(), leave = std::numeric_limits<double>::infinity();
    for (const glm::dvec4& plane : o.planes) {
      // plane . (p.x, p.y, z, 1) <= 0 inside: a bound on z.
      const double rest = plane.x * p.x + plane.y * p.y + plane.w;
      if (plane.z > 0) leave = std::min(leave, -rest / plane.z);
      else if (plane.z < 0) enter = std::max(enter, -rest / plane.z);
      else if (rest > 0) return false;
    }
    if (!(enter <= leave) || !(enter <= p.z) || std::isinf(enter)) return false;
  }
  return true;
}

void SceneDraw::DropHidden() {
  if (occluders_.empty()) return;
  // The few largest on the screen hide nearly everything the others would.
  std::sort(occluders_.begin(), occluders_.end(), [](const Occluder& a, const Occluder& b) { return a.area > b.area; });
  if (occluders_.size() > kMaxOccluders) occluders_.resize(kMaxOccluders);
  size_t kept = 0;
  for (size_t i = 0; i < queued_.size(); ++i) {
    // A posed skinned part may reach out of its box: it is always drawn.
    const bool hidden = queued_[i].jointsAt < 0 && std::any_of(occluders_.begin(), occluders_.end(), [&](const Occluder& o) {
      return o.part != i && Behind(o, queued_[i]);
    });
    if (hidden) continue;
    if (kept != i) queued_[kept] = std::move(queued_[i]);
    ++kept;
  }
  queued_.resize(kept);
}

void SceneDraw::GroupOpaqueParts() {
  // Parts are sorted nearest first: a group takes the place of its nearest
  // part, so the order changes only between parts that would be drawn over
  // one another anyway, and the depth test gives the same picture (but where
  // two surfaces lie at the very same depth). Posed skinned parts each have
  // joints of their own and stay alone.
  groups_.clear();
  std::unordered_map<const GlMesh*, std::vector<size_t>> byMesh;  // the groups of each mesh
  for (size_t i = 0; i < queued_.size(); ++i) {
    const Queued& q = queued_[i];
    if (q.blended) break;  // blended parts come last, in the scene's order
    if (q.jointsAt < 0) {
      auto& candidates = byMesh[q.mesh];
      auto same = std::find_if(candidates.begin(), candidates.end(),
                               [&](size_t g) { return DrawAlike(queued_[groups_[g].first].draw, q.draw); });
      if (same != candidates.end()) {
        groups_[*same].parts.push_back(i);
        continue;
      }
      candidates.push_back(groups_.size());
    }
    groups_.push_back({i, {i}});
  }
}

void SceneDraw::DrawTargets(const engine::Scene& scene, const std::vector<engine::UiCanvasDraw>& interface,
                            glm::ivec2 size) {
  // A target no image shows is not drawn: the preview stops costing anything once its bubble closes.
  std::vector<const engine::Texture*> done;
  for (const auto& canvas : interface) {
    for (const auto& item : canvas.items) {
      const engine::Texture* texture = item.texture.get();
      // Several images may show one target, and the list makes sure it is drawn once per frame.
      if (!texture || !texture->IsRenderTarget() || std::find(done.begin(), done.end(), texture) != done.end())
        continue;
      done.push_back(texture);
      const auto cameras = engine::Camera::DrawingInto(*texture);
      if (cameras.empty()) continue;
      TextureTarget& target = TargetOf(*texture);
      // The caller may be drawing into a framebuffer of its own, so the binding is read and put
      // back instead of assuming 0.
      const GLuint previous = BoundFramebuffer();
      target.Bind();
      renderer_.BeginFrame(target.Size());
      // The first camera's background fills the target. Later cameras clear depth only, which
      // layers their view over what is already there.
      renderer_.Clear(Vec(cameras.front()->backgroundColor));
      for (const auto& camera : cameras) {
        renderer_.ClearDepth();
        DrawWorld(scene, *camera);
      }
      renderer_.EndFrame();
      glBindFramebuffer(GL_FRAMEBUFFER, previous);
    }
  }
  // Restores the main frame's viewport and size, without which the interface would be scaled to
  // the last target. It also restarts the draw call count, so draws into targets are left out of
  // it.
  if (!done.empty()) renderer_.BeginFrame(size);
}

namespace {

// The corners of a box in the model's space, in clip space.
std::array<glm::vec4, 8> ClipCorners(const engine::Bounds& b, const glm::mat4& modelViewProjection) {
  const glm::vec3 lo = b.Min(), hi = b.Max();
  std::array<glm::vec4, 8> out;
  for (int i = 0; i < 8; ++i)
    out[static_cast<size_t>(i)] =
        modelViewProjection * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
  return out;
}

// Return whether a box lies wholly outside the view volume: all its corners
// beyond one of the clip planes.
bool OutsideView(const std::array<glm::vec4, 8>& corners) {
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (const glm::vec4& c : corners) {
    outside[0] += c.x < -c.w;
    outside[1] += c.x > c.w;
    outside[2] += c.y < -c.w;
    outside[3] += c.y > c.w;
    outside[4] += c.z < -c.w;
    outside[5] += c.z > c.w;
  }
  for (int n : outside)
    if (n == 8) return true;
  return false;
}

}  // namespace

void SceneDraw::CollectObject(const engine::Object& o, const glm::mat4& view, const glm::mat4& projection,
                              const glm::mat4& viewProjection) {
  if (!o.ActiveInHierarchy()) return;
  const engine::Mesh* mesh = nullptr;
  const engine::Renderer* r = nullptr;
  const engine::SkinnedMeshRenderer* skinned = nullptr;
  for (const auto& c : o.Components()) {
    if (auto* mf = dynamic_cast<const engine::MeshFilter*>(c.get())) mesh = mf->mesh.get();
    if (auto* sk = dynamic_cast<const engine::SkinnedMeshRenderer*>(c.get())) {
      mesh = sk->mesh.get();
      skinned = sk;
    }
    if (auto* rr = dynamic_cast<const engine::Renderer*>(c.get())) r = rr;
  }
  if (mesh && r && r->enabled && r->MaterialCount() > 0) {
    MeshDraw d;
    d.model = o.LocalToWorld();
    d.view = view;
    d.projection = projection;
    d.clockwiseFront = true;  // the engine's meshes wind clockwise seen from the front
    // A skinned mesh follows its bones: each joint from the bind pose to the
    // bone's place now, in the renderer's own space.
    int jointsAt = -1;
    const bool posed = skinned && mesh->Skinned() && !skinned->bones.empty();
    if (posed) {
      const auto& bindPoses = mesh->Data().bindPoses;
      const glm::mat4 toLocal = glm::inverse(d.model);
      jointsAt = static_cast<int>(joints_.size());
      const size_t count = std::min(bindPoses.size(), static_cast<size_t>(kMaxJoints));
      joints_.resize(joints_.size() + count, glm::mat4(1));
      for (size_t j = 0; j < count && j < skinned->bones.size(); ++j)
        if (const engine::Object* bone = skinned->bones[j].Get())
          joints_[static_cast<size_t>(jointsAt) + j] = toLocal * bone->LocalToWorld() * bindPoses[j];
      d.jointCount = static_cast<int>(count);
    }
    // What the camera cannot see is not drawn. A posed mesh may reach out of
    // its bind pose's box, so it is always drawn.
    const engine::Bounds& bounds = mesh->GetBounds();
    const glm::mat4 modelViewProjection = viewProjection * d.model;
    const std::array<glm::vec4, 8> corners = ClipCorners(bounds, modelViewProjection);
    std::array<glm::vec3, 8> world;
    for (int k = 0; k < 8; ++k) {
      const glm::vec3 lo = bounds.Min(), hi = bounds.Max();
      world[static_cast<size_t>(k)] = glm::vec3(d.model * glm::vec4(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z, 1));
    }
    if (posed || !OutsideView(corners)) {
      const float depth = glm::dot(glm::vec3(d.model * glm::vec4(bounds.center, 1)) - eye_, forward_);  // along the view
      const auto& gl = MeshOf(*mesh);
      // A whole opaque closed convex mesh (a box, a ball, a rounded cushion)
      // hides what lies behind the largest box inside it.
      if (!posed && r->MaterialCount() == 1 && r->GetSharedMaterials()[0] &&
          r->GetSharedMaterials()[0]->color.a >= 0.999f)
        if (const auto& inside = InsideOf(*mesh))
          AddOccluder(queued_.size(), d.model, modelViewProjection, projection, corners, *inside,
                      mesh->Primitive() == engine::PrimitiveType::Cube);
      const auto& materials = r->GetSharedMaterials();
      const int parts = mesh->SubMeshCount();
      for (int part = 0; part < parts; ++part) {
        // Sub-mesh i takes slot i; a renderer with fewer slots draws the rest with its last.
        const auto& material = materials[static_cast<size_t>(std::min(part, r->MaterialCount() - 1))];
        MeshDraw p = d;
        if (material) {
          p.colour = Vec(material->color);
          p.texture = TextureOf(material->MainTexture().get());
        } else {
          p.colour = glm::vec4(1);
          p.texture = nullptr;
        }
        p.blend = p.colour.a < 0.999f ? Blend::Alpha : Blend::Opaque;
        if (parts > 1 || !mesh->Data().subMeshes.empty()) {
          const engine::SubMesh& sm = mesh->Data().subMeshes[static_cast<size_t>(part)];
          if (sm.indexCount == 0) continue;
          p.firstIndex = static_cast<int>(sm.firstIndex);
          p.indexCount = static_cast<int>(sm.indexCount);
        }
        queued_.push_back({&gl, p, depth, p.blend != Blend::Opaque, jointsAt, corners, world});
      }
    }
  }
  for (int i = 0; i < o.ChildCount(); ++i) CollectObject(o.GetChild(i), view, projection, viewProjection);
}

void SceneDraw::DrawParticles(const glm::mat4& view, const glm::mat4& projection) {
  auto* service = engine::World::Current().GetSystem<engine::Particles>();
  if (!service) return;
  for (const engine::ParticleSystem* ps : service->Systems()) {
    if (!ps->mesh || ps->LiveParticles().empty()) continue;
    const GlMesh& mesh = MeshOf(*ps->mesh);
    // The colour is worked out once per system and shared by its particles. Without a material the
    // start colour is used alone.
    glm::vec4 colour = Vec(ps->startColor);
    if (ps->material) colour *= Vec(ps->material->color);
    for (const auto& p : ps->LiveParticles()) {
      MeshDraw d;
      // Scales about the mesh's origin and then moves it: at position (1, 2, 3) with size 0.5, the
      // vertex (1, 0, 0) lands at (1.5, 2, 3). Each live particle costs one draw call.
      d.model = glm::scale(glm::translate(glm::mat4(1), p.position), glm::vec3(p.size));
      d.view = view;
      d.projection = projection;
      d.colour = colour;
      d.lit = false;
      d.clockwiseFront = true;
      d.blend = Blend::Alpha;
      renderer_.DrawMesh(mesh, d);
    }
  }
}

void SceneDraw::DrawInterface(const std::vector<engine::UiCanvasDraw>& interface) {
  // Items are drawn in list order, so later canvases and later items cover earlier ones.
  for (const auto& canvas : interface) {
    for (const auto& item : canvas.items) {
      const Rect rect{item.screen.x, item.screen.y, item.screen.width, item.screen.height};
      if (item.kind == engine::UiDrawItem::Kind::Image) {
        QuadDraw q;
        q.rect = rect;
        q.colour = Vec(item.color);
        q.texture = TextureOf(item.texture.get());
        // The fill origin keeps its default of 0, so the image fills from the left: an amount of
        // 0.3 on a 200 pixel image shows the first 60.
        if (item.filled) {
          q.fill = FillMethod::Horizontal;
          q.fillAmount = item.fillAmount;
        }
        renderer_.DrawQuad(q);
      } else if (!item.text.empty()) {
        TextStyle style;
        style.size = item.fontPixels;
        style.colour = Vec(item.color);
        style.hAlign = HorizontalOf(item.alignment);
        style.vAlign = VerticalOf(item.alignment);
        style.truncate = item.verticalOverflow == engine::VerticalWrapMode::Truncate;
        renderer_.DrawText(item.text, rect, style);
      }
    }
  }
}

}  // namespace salon::app::viewer
