#include "app/Skill.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Portable.h"
#include "engine/ui/Layout.h"
#include "engine/world/World.h"

namespace salon::app {

namespace {
// How far ahead a stop is planned: a player watches the mark come closer.
constexpr double kPlanAheadSeconds = 0.8;
// After a tap, the finger waits for its effect to show before it may tap the same thing again.
constexpr double kTapEffectSeconds = 0.1;
// A held finger's target that moves further than this in a frame is a new target.
constexpr float kNewTargetPixels = 40;
constexpr uint64_t kFingerSalt = 0x9e3779b97f4a7c15ull;
}  // namespace

std::optional<Skill> ParseSkill(std::string_view name) {
  if (name == "perfect") return Skill::Perfect;
  if (name == "human") return Skill::Human;
  if (name == "novice") return Skill::Novice;
  return std::nullopt;
}

const char* SkillName(Skill skill) {
  switch (skill) {
    case Skill::Perfect: return "perfect";
    case Skill::Human: return "human";
    case Skill::Novice: return "novice";
  }
  return "human";
}

SkillModel SkillModel::For(Skill skill) {
  SkillModel m;
  switch (skill) {
    case Skill::Perfect:
      break;  // acts at the next frame, exactly where and when it aims, never wrong
    case Skill::Human:
      m.reactMin = 0.150;
      m.reactMax = 0.250;
      m.aimSigma = 12;  // about 1.5 mm on a phone showing 540 pixels across 68 mm
      m.timingSigma = 0.035;
      m.wrongChoice = 0.05;
      m.wrongAnswer = 0.01;
      m.liftsPerSecond = 0.05;
      m.fingerSpeed = 1500;
      break;
    case Skill::Novice:
      m.reactMin = 0.300;
      m.reactMax = 0.600;
      m.aimSigma = 28;  // about 3.5 mm
      m.timingSigma = 0.080;
      m.timingLate = 0.060;
      m.wrongChoice = 0.20;
      m.wrongAnswer = 0.05;
      m.liftsPerSecond = 0.6;
      m.fingerSpeed = 700;
      break;
  }
  return m;
}

Finger::Finger(Skill skill, uint64_t seed) : skill_(skill), model_(SkillModel::For(skill)), state_(seed ^ kFingerSalt) {}

double Finger::Uniform() {
  // splitmix64: small, fast and the same on every platform.
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

double Finger::Normal() {
  const double u1 = 1.0 - Uniform();  // (0, 1]
  const double u2 = Uniform();
  return std::sqrt(-2.0 * engine::PortableLog(u1)) * engine::PortableCos(6.283185307179586 * u2);
}

engine::Vec2 Finger::Scatter(engine::Vec2 p) {
  if (model_.aimSigma <= 0) return p;
  const double dx = Normal() * model_.aimSigma, dy = Normal() * model_.aimSigma;
  return {p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)};
}

bool Finger::Reacted(int situation, double now) {
  if (situation != situation_) {
    situation_ = situation;
    readyAt_ = now + model_.reactMin + (model_.reactMax - model_.reactMin) * Uniform();
  }
  return now + 1e-9 >= readyAt_;
}

int Finger::Choose(int wanted, int count) {
  if (count <= 1 || model_.wrongChoice <= 0 || Uniform() >= model_.wrongChoice) return wanted;
  const int other = static_cast<int>(Uniform() * (count - 1));
  return other >= wanted ? other + 1 : other;
}

bool Finger::AnswersNo() { return model_.wrongAnswer > 0 && Uniform() < model_.wrongAnswer; }

bool Finger::LetsGo(double dt) {
  return model_.liftsPerSecond > 0 && Uniform() < 1 - engine::PortableExp(-model_.liftsPerSecond * dt);
}

bool Finger::Look(int mark, double now, double value, double& dt, double& speed) {
  if (mark != mark_) {
    mark_ = mark;
    lastValue_.reset();
    pressAt_.reset();
  }
  if (!lastValue_ || now <= lastTime_) {
    lastValue_ = value;
    lastTime_ = now;
    return false;
  }
  dt = now - lastTime_;
  speed = (value - *lastValue_) / dt;
  lastValue_ = value;
  lastTime_ = now;
  return true;
}

bool Finger::StopAt(int mark, double now, double value, double aim, double lead) {
  double dt = 0, speed = 0;
  if (!Look(mark, now, value, dt, speed)) return false;
  if (!pressAt_) {
    if (speed == 0) return false;
    // Pressing now makes the game read the value `lead` seconds on.
    const double until = (aim - value) / speed - lead;
    if (until < -dt / 2 || until > kPlanAheadSeconds) return false;  // moving away, or still far
    pressAt_ = now + until;
    stopError_ = model_.timingLate + model_.timingSigma * Normal();
  }
  // The press goes at the frame nearest the planned moment.
  return now + dt / 2 >= *pressAt_ + stopError_;
}

bool Finger::TrackStop(int mark, double now, double value, double aim, double lead) {
  double dt = 0, speed = 0;
  if (!Look(mark, now, value, dt, speed)) return false;
  if (speed == 0) return false;
  const double until = (aim - value) / speed - lead;
  if (!pressAt_) {
    if (until < -dt / 2 || until > kPlanAheadSeconds) return false;  // moving away, or still far
    stopError_ = model_.timingLate + model_.timingSigma * Normal();
  }
  pressAt_ = now + until;
  return now + dt / 2 >= *pressAt_ + stopError_;
}

void Finger::TapAt(engine::World& world, engine::Vec2 p) {
  auto& in = world.Service<engine::InputSystem>();
  if (down_) in.Release();
  at_ = Scatter(p);
  in.TapAt(at_);
  down_ = false;
  dragAim_.reset();
  // A tap that missed is seen as one once it has had time to act: then a fresh look.
  readyAt_ = world.TimeNow() + kTapEffectSeconds + model_.reactMin + (model_.reactMax - model_.reactMin) * Uniform();
}

void Finger::Tap(engine::World& world, const engine::Object& element) {
  engine::Rect r = engine::ScreenRect(element);
  TapAt(world, {r.x + r.width / 2, r.y + r.height / 2});
}

void Finger::HoldAt(engine::World& world, engine::Vec2 p, double dt) {
  auto& in = world.Service<engine::InputSystem>();
  // The aim's error is drawn once per target: a target that drifts keeps it, one that jumps draws anew.
  if (!dragAim_ || glm::distance(dragTarget_, p) > kNewTargetPixels) dragAim_ = Scatter(p) - p;
  dragTarget_ = p;
  const engine::Vec2 aim = p + *dragAim_;
  if (!down_) {
    at_ = aim;
    in.PressAt(at_);
    down_ = true;
    return;
  }
  const engine::Vec2 to = aim - at_;
  const float step = static_cast<float>(model_.fingerSpeed * dt);
  const float length = glm::length(to);
  if (model_.fingerSpeed <= 0 || length <= step) at_ = aim;
  else at_ += to * (step / length);
  in.MoveTo(at_);
}

void Finger::MoveTo(engine::World& world, engine::Vec2 p) {
  at_ = p;
  world.Service<engine::InputSystem>().MoveTo(p);
}

void Finger::Lift(engine::World& world) {
  if (!down_) return;
  world.Service<engine::InputSystem>().Release();
  down_ = false;
  dragAim_.reset();
}

}  // namespace salon::app
