#include "core/TransChange.h"

#include "engine/runtime/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace salon {

using engine::NextFrame;
using engine::Object;
using engine::Task;
using engine::Time;
using engine::Vec3;

namespace {

// The rectangle whose anchored position Moving drives: an object carrying an
// interface image moves inside its parent rectangle, anything else moves its
// local position. Looked up at every read and write, so an image added or
// removed during a move changes what the next step writes.
engine::RectTransform* AnchoredRect(Object& o) {
  if (!o.FindComponent<engine::Image>()) return nullptr;
  auto* rect = o.FindComponent<engine::RectTransform>();
  if (!rect) throw engine::NullReferenceError("Moving " + o.Path() + ": the image has no RectTransform");
  return rect;
}

Vec3 ReadPosition(Object& o) {
  if (auto* rect = AnchoredRect(o)) return rect->AnchoredPosition3D();
  return o.LocalPosition();
}

void WritePosition(Object& o, Vec3 p) {
  if (auto* rect = AnchoredRect(o)) rect->SetAnchoredPosition3D(p);
  else o.SetLocalPosition(p);
}

// Call the chain up to its first absent link.
void CallChain(const Callback& method1, const Callback& method2, const Callback& method3) {
  if (!method1) return;
  method1();
  if (!method2) return;
  method2();
  if (!method3) return;
  method3();
}

// Step the value GO reads with `get` and writes with `set` to target in totalTime: each frame
// adds the frame's share of the whole distance to the live value; at the end it snaps to target,
// with no frame after.
Task AddTowards(TransChange::Target GO, Vec3 target, float totalTime, Vec3 (Object::*get)() const,
                void (Object::*set)(Vec3)) {
  float curTime = totalTime;
  const Vec3 totalDist = target - ((*GO).*get)();
  while (curTime > 0) {
    const float dt = Time::DeltaTime();
    ((*GO).*set)(((*GO).*get)() + (dt * totalDist) / totalTime);
    curTime -= dt;
    co_await NextFrame();
  }
  ((*GO).*set)(target);
}

}  // namespace

Task TransChange::Moving(Target GO, Vec3 targetPos, float totalTime) {
  Vec3 goPos = ReadPosition(*GO);
  float curTime = totalTime;
  const Vec3 totalDist = targetPos - goPos;
  while (curTime > 0) {
    // The fixed step, not the frame's delta: a move lasts the same number of
    // frames at any frame rate. The position lives in goPos and is written
    // whole, so other writes during the move are overwritten.
    const float h = Time::FixedDeltaTime();
    goPos = goPos + (h * totalDist) / totalTime;
    curTime -= h;
    WritePosition(*GO, goPos);
    co_await NextFrame();
  }
  WritePosition(*GO, targetPos);
  co_await NextFrame();
}

Task TransChange::Scaling(Target GO, Vec3 targetScale, float totalTime) {
  // Added to the live scale rather than kept aside, so concurrent scalings add up.
  co_await AddTowards(GO, targetScale, totalTime, &Object::LocalScale, &Object::SetLocalScale);
  co_await NextFrame();
}

Task TransChange::Sliding(Target GO, Vec3 targetPos, float totalTime) {
  co_await AddTowards(GO, targetPos, totalTime, &Object::LocalPosition, &Object::SetLocalPosition);
}

Task TransChange::Rotating(Target GO, Vec3 targetRot, float totalTime) {
  float timeAdd = 0;
  const Vec3 startRot = GO->LocalEulerAngles();
  while (timeAdd < totalTime) {
    // Time is added before interpolating: the first step already shows dt's worth.
    timeAdd += Time::DeltaTime();
    GO->SetLocalEulerAngles(AngleLerp(startRot, targetRot, timeAdd / totalTime));
    co_await NextFrame();
  }
  GO->SetLocalEulerAngles(targetRot);
  co_await NextFrame();
}

Vec3 TransChange::AngleLerp(Vec3 StartAngle, Vec3 FinishAngle, float t) {
  return engine::math::LerpAngles(StartAngle, FinishAngle, t);
}

Task TransChange::DoM(Target GO, Vec3 targetPos, float totalTime, Callback method1, Callback method2,
                      Callback method3) {
  co_await Moving(GO, targetPos, totalTime);
  CallChain(method1, method2, method3);
}

Task TransChange::DoR(Target GO, Vec3 targetRot, float totalTime, Callback method1, Callback method2,
                      Callback method3) {
  co_await Rotating(GO, targetRot, totalTime);
  CallChain(method1, method2, method3);
}

Task TransChange::DoS(Target GO, Vec3 targetScale, float totalTime) {
  co_await Scaling(GO, targetScale, totalTime);
}

Task TransChange::DoS(Target GO, Vec3 targetScale, float totalTime, Callback method1) {
  co_await Scaling(GO, targetScale, totalTime);
  tween_detail::Require(method1);
  method1();
}

Task TransChange::Rebond(Target GO, Vec3 targetScale, int nbrRebond, float totalTime, Callback method1) {
  const Vec3 initScale = GO->LocalScale();
  for (int i = 0; i < nbrRebond; ++i) {
    // Each bounce is half out, half back, so the whole lasts about totalTime.
    const float half = (totalTime * 0.5f) / static_cast<float>(nbrRebond);
    co_await Scaling(GO, targetScale, half);
    co_await Scaling(GO, initScale, half);
  }
  if (method1) method1();
}

Task TransChange::Shaking(Target GO, Vec3 angleMax, float totalTime, int nbrShakes) {
  // The swing time is totalTime / nbrShakes: without a shake there is nothing
  // to divide by, so the task ends at once and leaves the object alone.
  if (nbrShakes <= 0) co_return;
  const float time = totalTime / static_cast<float>(nbrShakes);
  const Vec3 startAngle = GO->EulerAngles();
  for (int i = 0; i <= nbrShakes; ++i) {
    Vec3 target;
    if (i == 0) target = startAngle + angleMax;
    else if (i < nbrShakes) target = GO->EulerAngles() + 2.0f * angleMax;
    else target = startAngle;
    co_await Rotating(GO, target, time);
    // Flip the swing. The 360 on z is a full turn, which the shorter-way
    // interpolation of Rotating takes out again.
    angleMax = Vec3(0, 0, 360) - angleMax;
  }
}

}  // namespace salon
