/*
 * Carries out the enabled flag and passes tasks and delayed calls to the scene's scheduler.
 * Starting work needs a scene and throws on a template; stopping or asking about it without one
 * simply finds nothing to do.
 */
#include "engine/behaviour/Behaviour.h"

#include "engine/runtime/Time.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
Scene& SceneOf(const Behaviour& b) {
  Scene* s = b.GetObject().GetScene();
  if (!s) throw Error("behaviour " + b.Type().name + " on template " + b.GetObject().Name() + " is not in a scene");
  return *s;
}
}  // namespace

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Scene* s = GetObject().GetScene();
  // Runs even while the object is inactive, after the flag has its new value; the callbacks below
  // need an active object.
  if (s) s->SyncUpdater(*this);
  if (!s || !GetObject().ActiveInHierarchy()) return;
  if (enabled && !enableCalled_) {
    s->Wake(*this);
  } else if (!enabled && enableCalled_) {
    // Cleared before the callback, so that enabling again from inside OnDisable wakes the
    // behaviour anew.
    enableCalled_ = false;
    RunGameCode(*this, "OnDisable", [&] { OnDisable(); });
  }
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetObject().ActiveInHierarchy(); }

TaskHandle Behaviour::StartTask(Task task) {
  // Like a coroutine on an inactive object, the task is refused.
  if (!GetObject().ActiveInHierarchy())
    throw Error("cannot start a task on " + GetObject().Path() + ": the object is inactive");
  return SceneOf(*this).Tasks().Start(*this, std::move(task));
}

void Behaviour::StopAllTasks() {
  if (Scene* s = GetObject().GetScene()) s->Tasks().StopAll(*this);
}

void Behaviour::Invoke(const std::string& method, float seconds) {
  // The scheduler gets a due time, not a delay: 2 seconds asked for at time 10 is passed as 12.
  SceneOf(*this).Tasks().Invoke(*this, method, Time::Now() + static_cast<double>(seconds));
}

void Behaviour::CancelInvoke() {
  if (Scene* s = GetObject().GetScene()) s->Tasks().CancelInvoke(*this);
}

bool Behaviour::IsInvoking() const {
  Scene* s = GetObject().GetScene();
  return s && s->Tasks().IsInvoking(*this);
}

}  // namespace engine
