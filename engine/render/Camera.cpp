#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Portable.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Services.h"
#include "engine/runtime/System.h"

namespace engine {

namespace {

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr char kMainCameraTag[] = "MainCamera";
// Without a running world (a tool, the maths alone): a 9:16 portrait phone, the project's default.
constexpr float kFallbackReferenceAspect = 9.0f / 16.0f;
// tan(89.5 degrees): the widest vertical half-angle drawn, however narrow the screen.
constexpr float kMaxTanHalf = 114.6f;

// The enabled cameras of one world, so Main() need not walk the scene.
class Cameras : public System {
 public:
  // Raw pointers in the order of enabling; a camera stays listed until OnDisable, so it must not
  // be destroyed before that.
  std::vector<Camera*> enabled;
};

// Return the sibling indices from the root down to `o`, for tree order.
std::vector<int> TreePath(const Object& o) {
  std::vector<int> path;
  for (const Object* p = &o; p; p = p->Parent()) path.push_back(p->SiblingIndex());
  // Root first, comparing two paths gives tree order: {0, 2} comes before its child {0, 2, 1}, and
  // both before {1}.
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

void Camera::Declare(Describe<Camera>& d) {
  d.Name("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("targetTexture", &Camera::targetTexture);
}

void Camera::OnEnable() { Services::Current().Service<Cameras>().enabled.push_back(this); }

void Camera::OnDisable() {
  if (!Services::Exists()) return;
  std::erase(Services::Current().Service<Cameras>().enabled, this);
}

Handle<Camera> Camera::Main() {
  if (!Services::Exists()) return {};
  Camera* best = nullptr;
  std::vector<int> bestPath;
  for (Camera* c : Services::Current().Service<Cameras>().enabled) {
    const Object& o = c->GetObject();
    if (c->targetTexture || !o.ActiveInHierarchy() || !o.CompareTag(kMainCameraTag)) continue;
    // The first candidate is taken without its path, which is worked out only when a second turns
    // up, so a single main camera costs no walk up the tree.
    if (!best) {
      best = c;
      continue;
    }
    // Several candidates: the first in scene order wins, as a tag search would find.
    if (bestPath.empty()) bestPath = TreePath(best->GetObject());
    std::vector<int> path = TreePath(o);
    if (path < bestPath) {
      best = c;
      bestPath = std::move(path);
    }
  }
  if (!best) return Handle<Camera>::Missed("no main camera (an enabled camera on an active object tagged \"MainCamera\")");
  return Handle<Camera>(best);
}

float Camera::Near() const { return std::max(nearClipPlane, 1e-4f); }
float Camera::Far() const { return std::max(farClipPlane, Near() + 1e-3f); }
float Camera::ReferenceAspect() {
  if (Services::Exists()) {
    const ProjectSettings& s = Services::Current().Settings();
    if (s.referenceWidth > 0 && s.referenceHeight > 0 && std::isfinite(s.referenceWidth / s.referenceHeight))
      return s.referenceWidth / s.referenceHeight;
  }
  return kFallbackReferenceAspect;
}

float Camera::TanHalfVertical() const {
  // The engine's own tangent: screen points and rays come out the same on every platform.
  float t = static_cast<float>(PortableTan(std::clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * kDeg2Rad));
  // A screen narrower than the reference keeps the reference's horizontal angle.
  const float aspect = Aspect(), reference = ReferenceAspect();
  if (aspect > 0 && aspect < reference) t *= reference / aspect;
  return std::min(t, kMaxTanHalf);
}

float Camera::VerticalFieldOfView() const { return 2.0f * std::atan(TanHalfVertical()) / kDeg2Rad; }

float Camera::HorizontalFieldOfView() const { return 2.0f * std::atan(TanHalfVertical() * Aspect()) / kDeg2Rad; }

std::vector<Handle<Camera>> Camera::DrawingInto(const Texture& target) {
  std::vector<Handle<Camera>> out;
  if (!Services::Exists()) return out;
  // Matched by texture identity; the tag plays no part.
  for (Camera* c : Services::Current().Service<Cameras>().enabled)
    if (c->targetTexture.get() == &target && c->GetObject().ActiveInHierarchy()) out.emplace_back(c);
  return out;
}

int Camera::PixelWidth() const { return targetTexture ? targetTexture->Width() : Screen::Width(); }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->Height() : Screen::Height(); }

// Cast before dividing: 1920 by 1080 gives 1.78, where integers would give 1.
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
  float nx = 2.0f * pixel.x / static_cast<float>(PixelWidth()) - 1.0f;
  float ny = 2.0f * pixel.y / static_cast<float>(PixelHeight()) - 1.0f;
  float t = TanHalfVertical();
  // The view-space direction through the pixel at depth 1; the ray starts where it crosses the near plane.
  Vec3 dirView(nx * t * Aspect(), ny * t, 1.0f);
  const Object& o = GetObject();
  Quat r = o.Rotation();
  Vec3 origin = o.Position() + r * (dirView * Near());
  return Ray(origin, r * dirView);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 p) const {
  float nx = 2.0f * p.x / static_cast<float>(PixelWidth()) - 1.0f;
  float ny = 2.0f * p.y / static_cast<float>(PixelHeight()) - 1.0f;
  float t = TanHalfVertical();
  Vec3 view(nx * t * Aspect() * p.z, ny * t * p.z, p.z);
  const Object& o = GetObject();
  return o.Position() + o.Rotation() * view;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Object& o = GetObject();
  Vec3 v = glm::inverse(o.Rotation()) * (world - o.Position());
  float z = v.z;
  // A point in the camera's plane has no projection; keep the numbers finite.
  float zs = std::fabs(z) < 1e-7f ? (z < 0 ? -1e-7f : 1e-7f) : z;
  float t = TanHalfVertical();
  float nx = v.x / (zs * t * Aspect());
  float ny = v.y / (zs * t);
  return {(nx + 1.0f) * 0.5f * static_cast<float>(PixelWidth()), (ny + 1.0f) * 0.5f * static_cast<float>(PixelHeight()), z};
}

Mat4 Camera::ViewMatrix() const {
  const Object& o = GetObject();
  // The camera's placement without scale, inverted.
  Mat4 m = glm::translate(Mat4(1), o.Position()) * glm::mat4_cast(o.Rotation());
  return glm::inverse(m);
}

Mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(VerticalFieldOfView() * kDeg2Rad, Aspect(), Near(), Far());
}

}  // namespace engine
