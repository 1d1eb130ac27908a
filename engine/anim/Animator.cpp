/*
 * Plays state-machine clips on scene objects. The service calls Advance on its listed animators
 * once per frame. Advance takes at most one triggered transition, moves the clock, poses the
 * targets and then sends the clip's events. Names are turned into indices once, by Compile, and
 * the frame code works on those indices. Events run game code that may change, disable or destroy
 * the animator, so the code after them checks a handle and the state serial before going on.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/math/Math.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ErrorBoundary.h"

namespace engine {

namespace {

// Events at a frame's end time fire in that frame even after float rounding of the clock.
constexpr double kEventSlack = 1e-6;
// Zero-length states chained by "next" must not spin forever.
constexpr int kMaxHopsPerFrame = 8;
// A tiny looping clip under a long frame fires each event at most this many times.
constexpr double kMaxLoopsPerFrame = 1000;

// CurrentState returns a reference, so the empty name needs an object that outlives the call.
const std::string kNoState;

// Return the pair of keys around `t` and the blend between them (0 at lo); a
// stepping track holds lo.
struct Span {
  const AnimKey* lo;
  const AnimKey* hi;
  float f;
};
// Needs at least one key, in time order; ApplyPose skips tracks without keys and Compile sorts the
// rest. With keys at 0, 1 and 3, t = 2 gives the keys at 1 and 3 with f = 0.5. Before the first
// key or after the last, that end key is held.
Span Around(const AnimTrack& track, double t) {
  const auto& keys = track.keys;
  if (t <= keys.front().time) return {&keys.front(), &keys.front(), 0};
  if (t >= keys.back().time) return {&keys.back(), &keys.back(), 0};
  // Finds the first key later than t. The two returns above rule out both ends of the list, so hi
  // can be dereferenced and hi - 1 exists. Where several keys share a time, lo is the last of
  // them.
  auto hi = std::upper_bound(keys.begin(), keys.end(), t, [](double x, const AnimKey& k) { return x < k.time; });
  auto lo = hi - 1;
  if (track.step || track.property == AnimProperty::Active) return {&*lo, &*lo, 0};  // holds until the next key
  float span = hi->time - lo->time;
  float f = span > 0 ? static_cast<float>((t - lo->time) / span) : 1.0f;
  return {&*lo, &*hi, f};
}

Vec3 Sample(const AnimTrack& track, double t) {
  Span s = Around(track, t);
  return s.lo->value + (s.hi->value - s.lo->value) * s.f;
}

Quat SampleRotation(const AnimTrack& track, double t) {
  Span s = Around(track, t);
  // At the ends, on a stepping track or exactly on a key, the stored rotation is returned
  // untouched, without a Slerp.
  if (s.f == 0) return s.lo->rotation;
  return math::Slerp(s.lo->rotation, s.hi->rotation, s.f);  // the shorter arc
}

}  // namespace

void Animator::Declare(Describe<Animator>& d) {
  d.Name("Animator")
      .Field("controller", &Animator::controller)
      .Method("SetTrigger", &Animator::SetTrigger)
      .Method("ResetTrigger", &Animator::ResetTrigger)
      .Method("Play", &Animator::Play);
}

// A slot of 0 or more means the service still holds a raw pointer to this animator, which has to
// go before the memory does. The services may already be gone by then, hence the Exists test.
Animator::~Animator() {
  if (slot_ >= 0 && Services::Exists())
    if (Animation* a = Services::Current().GetSystem<Animation>()) a->Remove(*this);
}

// ---- set-up ---------------------------------------------------------------------

void Animator::OnFieldsApplied() { compiled_ = false; }

void Animator::Awake() { EnsureCompiled(); }

void Animator::OnEnable() {
  EnsureCompiled();
  // Set by OnDisable when the object itself was inactive. A freshly compiled animator has already
  // entered its default state and doesn't need this.
  if (restartOnEnable_) {
    // Coming back after the object was deactivated: start over, as a fresh animator would.
    restartOnEnable_ = false;
    std::fill(triggers_.begin(), triggers_.end(), 0);
    Enter(DefaultState());
  }
  Services::Current().Service<Animation>().Add(*this);
}

void Animator::OnDisable() {
  // The object's active state tells the two kinds of disabling apart: if it is still active, just
  // this component was switched off, and state, time and triggers are kept.
  if (!GetObject().ActiveInHierarchy()) restartOnEnable_ = true;
  if (slot_ >= 0 && Services::Exists())
    if (Animation* a = Services::Current().GetSystem<Animation>()) a->Remove(*this);
}

void Animator::SetController(AnimatorController c) {
  controller = std::move(c);
  Compile();
}

void Animator::EnsureCompiled() {
  if (!compiled_) Compile();
}

// Resolves names to indices and then enters the default state, so every compile also clears the
// triggers and restarts the clock.
void Animator::Compile() {
  compiled_ = true;
  std::string problem = controller.Check();
  if (!problem.empty()) Log::Error("Animator on " + GetObject().Path() + ": the controller is inconsistent: expected " + problem);
  // Events fire in time order whatever order the content lists them in.
  for (auto& clip : controller.clips)
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  for (auto& clip : controller.clips)
    for (auto& track : clip.tracks)
      std::stable_sort(track.keys.begin(), track.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });

  auto clipIndex = [&](const std::string& n) {
    for (size_t i = 0; i < controller.clips.size(); ++i)
      if (controller.clips[i].name == n) return static_cast<int>(i);
    return -1;
  };
  // states_ has the same order as controller.states, so state_ indexes both. A clip or next of -1
  // means none was named or the name wasn't found.
  states_.assign(controller.states.size(), {});
  for (size_t i = 0; i < controller.states.size(); ++i) {
    states_[i].clip = controller.states[i].clip.empty() ? -1 : clipIndex(controller.states[i].clip);
    states_[i].next = controller.states[i].next.empty() ? -1 : FindState(controller.states[i].next);
  }
  transitions_.clear();
  for (const auto& t : controller.transitions) {
    CompiledTransition ct;
    // -1 is both the mark for any state and FindState's answer for an unknown name, so the test
    // below looks at the name again to tell them apart.
    ct.from = t.from == AnimTransition::kAnyState ? -1 : FindState(t.from);
    ct.trigger = FindTrigger(t.trigger);
    ct.to = FindState(t.to);
    // What Check reported stays out: a transition must name a real trigger and target.
    if (ct.trigger < 0 || ct.to < 0 || (ct.from < 0 && t.from != AnimTransition::kAnyState)) continue;
    transitions_.push_back(ct);
  }
  triggers_.assign(controller.triggers.size(), 0);
  Enter(DefaultState());
}

// A default name that matches no state also falls back to the first one; -1 is left for a
// controller without states.
int Animator::DefaultState() const {
  int s = controller.defaultState.empty() ? -1 : FindState(controller.defaultState);
  if (s < 0 && !controller.states.empty()) s = 0;  // no default named: the first state
  return s;
}

int Animator::FindState(const std::string& name) const {
  for (size_t i = 0; i < controller.states.size(); ++i)
    if (controller.states[i].name == name) return static_cast<int>(i);
  return -1;
}

int Animator::FindTrigger(const std::string& name) const {
  for (size_t i = 0; i < controller.triggers.size(); ++i)
    if (controller.triggers[i] == name) return static_cast<int>(i);
  return -1;
}

const AnimClip* Animator::CurrentClip() const {
  if (state_ < 0 || static_cast<size_t>(state_) >= states_.size()) return nullptr;
  int c = states_[static_cast<size_t>(state_)].clip;
  if (c < 0 || static_cast<size_t>(c) >= controller.clips.size()) return nullptr;
  return &controller.clips[static_cast<size_t>(c)];
}

// Resets the clock and looks up targets but does not pose anything; that is left to the caller.
// The serial grows even when the same state is entered again, which is how FireEvents notices a
// restart.
void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  fresh_ = true;
  ++stateSerial_;
  targets_.clear();
  const AnimClip* clip = CurrentClip();
  if (!clip) return;
  // Targets are looked up once per entry; one destroyed later simply reads absent.
  for (const auto& track : clip->tracks) {
    Handle<Object> t = GetObject().Find(track.path);
    if (!t)
      Log::Debug("Animator on " + GetObject().Path() + ": clip " + clip->name + " has no object at \"" + track.path + "\"");
    // An absent object is stored too, because targets_ is matched to the clip's tracks by index.
    targets_.push_back(t);
  }
}

// ---- game code's calls ----------------------------------------------------------

void Animator::SetTrigger(const std::string& name) {
  // Compiling clears the triggers, so it has to happen before the flag is set or the trigger would
  // be lost.
  EnsureCompiled();
  Events::Emit("trigger", {{"object", GetObject().Name()}, {"trigger", name}});
  int i = FindTrigger(name);
  if (i < 0) {
    Log::Error("Animator on " + GetObject().Path() + " has no trigger \"" + name + "\"");
    return;
  }
  // A flag, not a count: setting it twice before a transition takes it fires one transition.
  triggers_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  EnsureCompiled();
  int i = FindTrigger(name);
  if (i < 0) {
    Log::Error("Animator on " + GetObject().Path() + " has no trigger \"" + name + "\"");
    return;
  }
  triggers_[static_cast<size_t>(i)] = 0;
}

// Does not compile, being const. Before set-up triggers_ is still empty, so the size test makes
// the answer false.
bool Animator::IsTriggerSet(const std::string& name) const {
  int i = FindTrigger(name);
  return i >= 0 && static_cast<size_t>(i) < triggers_.size() && triggers_[static_cast<size_t>(i)];
}

void Animator::Play(const std::string& state) {
  EnsureCompiled();
  int i = FindState(state);
  if (i < 0) throw Error("Animator on " + GetObject().Path() + " has no state \"" + state + "\"");
  Events::Emit("animState", {{"object", GetObject().Name()}, {"state", state}});
  Enter(i);
  // Shows the first pose without waiting for the next frame. Events at time 0 are not sent here;
  // Enter set fresh_, so the next Advance includes them.
  if (IsActiveAndEnabled()) ApplyPose(0);
}

const std::string& Animator::CurrentState() const {
  // Not set up yet: the state it will start in.
  if (!compiled_) return DefaultState() < 0 ? kNoState : controller.states[static_cast<size_t>(DefaultState())].name;
  if (state_ < 0 || static_cast<size_t>(state_) >= controller.states.size()) return kNoState;
  return controller.states[static_cast<size_t>(state_)].name;
}

// ---- the frame ----------------------------------------------------------------------

void Animator::ApplyPose(double clipTime) {
  const AnimClip* clip = CurrentClip();
  if (!clip) return;
  // The two sizes can differ if the controller was edited in place after the state was entered, so
  // the shorter one bounds the loop.
  const size_t n = std::min(clip->tracks.size(), targets_.size());
  for (size_t i = 0; i < n; ++i) {
    const AnimTrack& track = clip->tracks[i];
    Object* t = targets_[i].Get();
    if (!t || track.keys.empty()) continue;
    if (track.property == AnimProperty::LocalRotation) {
      const Quat q = SampleRotation(track, clipTime);
      if (t->LocalRotation() != q) t->SetLocalRotation(q);
      continue;
    }
    const Vec3 v = Sample(track, clipTime);
    // Writing only what changed keeps still objects still for the physics' dirty check.
    switch (track.property) {
      case AnimProperty::LocalPosition:
        if (t->LocalPosition() != v) t->SetLocalPosition(v);
        break;
      case AnimProperty::LocalEulerAngles: {
        Quat q = math::FromEuler(v);
        if (t->LocalRotation() != q) t->SetLocalRotation(q);
        break;
      }
      case AnimProperty::LocalScale:
        if (t->LocalScale() != v) t->SetLocalScale(v);
        break;
      case AnimProperty::Active:
        t->SetActive(v.x != 0);
        break;
      // Handled before the switch, since its keys hold quaternions and not vectors.
      case AnimProperty::LocalRotation:
        break;
    }
  }
}

// For a looping clip, from and to are total time played, not wrapped to the length. Each loop k
// places an event at k * len + time. With length 2, an event at 0.5 and a frame from 1.9 to 2.6,
// loop 0 puts it at 0.5, already past, and loop 1 at 2.5, which fires.
bool Animator::FireEvents(double from, double to, bool fromIncluded) {
  const AnimClip* clip = CurrentClip();
  if (!clip || clip->events.empty()) return true;
  const double len = clip->length;
  const bool loop = clip->loop && len > 0;
  const unsigned serial = stateSerial_;
  Handle<Animator> self(this);
  double firstLoop = loop ? std::floor(from / len) : 0;
  double lastLoop = loop ? std::floor((to + kEventSlack) / len) : 0;
  lastLoop = std::min(lastLoop, firstLoop + kMaxLoopsPerFrame);
  for (double k = firstLoop; k <= lastLoop; ++k) {
    for (size_t i = 0; i < clip->events.size(); ++i) {
      const AnimEvent& e = clip->events[i];
      const double at = k * len + e.time;
      // The slack moves both ends the same way. An event at 0.5 fires in a frame that ends at
      // 0.4999999, and the next frame, starting there, skips it because 0.5 is not beyond from +
      // 1e-6. Without the slack on the lower end it would fire twice.
      const bool started = fromIncluded ? at >= from - kEventSlack : at > from + kEventSlack;
      if (!started || at > to + kEventSlack) continue;
      Object& o = GetObject();
      RunGameCode(*this, [&] { return "animation event " + e.function; }, [&] { o.SendMessage(e.function, e.arg); });
      // The receiver may have played another state, disabled or destroyed this animator.
      if (!self || stateSerial_ != serial || !IsActiveAndEnabled()) return false;
    }
  }
  return true;
}

void Animator::Advance(float dt) {
  EnsureCompiled();
  // A controller edited in place after set-up (rather than through SetController) may have lost the state.
  if (state_ < 0 || static_cast<size_t>(state_) >= std::min(states_.size(), controller.states.size())) return;
  Handle<Animator> self(this);

  // Any-state transitions take precedence over the current state's own.
  const CompiledTransition* fire = nullptr;
  // Within each of the two passes the first match in content order wins.
  for (const auto& t : transitions_)
    if (t.from < 0 && triggers_[static_cast<size_t>(t.trigger)]) {
      fire = &t;
      break;
    }
  if (!fire)
    for (const auto& t : transitions_)
      if (t.from == state_ && triggers_[static_cast<size_t>(t.trigger)]) {
        fire = &t;
        break;
      }
  if (fire) {
    // Just the trigger that was taken is cleared; other set triggers wait for later frames, as one
    // transition is taken per call.
    triggers_[static_cast<size_t>(fire->trigger)] = 0;
    Enter(fire->to);
  }

  // Read after a possible Enter, so a state entered just now starts from 0 with its time 0 events
  // included.
  double from = time_;
  bool fromIncluded = fresh_;
  fresh_ = false;
  // A new state gets this frame's whole dt, at its own speed: 0.02 s at speed 2 adds 0.04.
  // Negative values count as 0, so time never runs backwards.
  time_ += static_cast<double>(std::max(dt, 0.0f)) * std::max(controller.states[static_cast<size_t>(state_)].speed, 0.0f);

  for (int hop = 0; hop < kMaxHopsPerFrame; ++hop) {
    const AnimClip* clip = CurrentClip();
    const double len = clip ? clip->length : 0;
    const int next = states_[static_cast<size_t>(state_)].next;
    // Tested before looping, so a looping clip whose state has a next plays once. A state without
    // a clip has length 0 and moves on at once.
    if (next >= 0 && time_ >= len) {
      // The clip has played out: finish it, then go on in the next state with the time left over.
      const unsigned serial = stateSerial_;
      ApplyPose(len);
      // If an event played another state, entering next would override it, so the frame ends here.
      if (!FireEvents(from, len, fromIncluded) || !self || stateSerial_ != serial) return;
      // Taken before Enter zeroes time_. With a clip of 0.1 s and time_ at 0.13, the next state
      // starts at 0.03.
      const double left = time_ - len;
      Enter(next);
      // The events at time 0 are covered by fromIncluded in this same call. Left set, the flag
      // could send them again next frame when no time was left over.
      fresh_ = false;
      time_ = left;
      from = 0;
      fromIncluded = true;
      continue;
    }
    const bool loop = clip && clip->loop && len > 0;
    // time_ keeps growing while a clip loops, and is wrapped for the pose alone; FireEvents needs
    // the unwrapped value. Other clips hold their last pose.
    ApplyPose(loop ? std::fmod(time_, len) : std::min(time_, len));
    FireEvents(from, time_, fromIncluded);
    return;
  }
}

// ---- the service ------------------------------------------------------------------------

int Animation::Count() const { return static_cast<int>(animators_.size() - holes_); }

void Animation::Add(Animator& a) {
  if (a.slot_ >= 0) return;
  a.slot_ = static_cast<int>(animators_.size());
  animators_.push_back(&a);
}

// Leaves a gap instead of erasing, so the indices of a running Animate pass stay right. Outside a
// pass the list is closed up once gaps pass 32 and make up more than half: 33 gaps among 60
// entries do, among 80 they don't.
void Animation::Remove(Animator& a) {
  if (a.slot_ < 0) return;
  animators_[static_cast<size_t>(a.slot_)] = nullptr;
  a.slot_ = -1;
  ++holes_;
  if (!animating_ && holes_ > 32 && holes_ * 2 > animators_.size()) Compact();
}

// Erasing keeps the remaining order, and with it the order of enabling. The slots must be
// renumbered, or a later Remove would clear another animator's entry.
void Animation::Compact() {
  std::erase(animators_, nullptr);
  for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->slot_ = static_cast<int>(i);
  holes_ = 0;
}

void Animation::Animate(Services&, float dt) {
  animating_ = true;
  // Animators enabled by an event during this pass start with the next frame.
  const size_t n = animators_.size();
  for (size_t i = 0; i < n; ++i) {
    // Read from the list on each turn, because an event may have emptied a later entry or made the
    // vector grow and move.
    Animator* a = animators_[i];
    if (!a) continue;
    RunGameCode(*a, "animation", [&] { a->Advance(dt); });
  }
  animating_ = false;
  if (holes_ > 0) Compact();
}

}  // namespace engine
