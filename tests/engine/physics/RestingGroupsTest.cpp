// Groups of solid colliders under one parent rest while no trigger is near
// (Physics::RestingCount): contacts and rays must come out exactly as when
// every collider is placed at every step. Each case runs the same scene both
// ways and compares what every step reported.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Writes every trigger callback of its object, with the step, into a shared log.
class StepProbe : public Behaviour {
 public:
  static void Declare(Describe<StepProbe>& d) { d.Name("RestingGroupsTestProbe"); }
  std::vector<std::string>* log = nullptr;
  const int* step = nullptr;
  void OnTriggerEnter(Collider& c) override { Write("enter", c); }
  void OnTriggerStay(Collider& c) override { Write("stay", c); }
  void OnTriggerExit(Collider& c) override { Write("exit", c); }
  void Write(const char* what, Collider& c) {
    log->push_back(std::to_string(*step) + " " + GetObject().Name() + " " + what + " " + c.GetObject().Name());
  }
};

// A head turning on its neck with a ring of hair pieces (boxes, children of
// one hair set) and a clipper (a trigger sphere) that starts far away.
struct HairScene {
  World world;
  Object* head = nullptr;
  Object* set = nullptr;
  Object* clipper = nullptr;
  std::vector<Object*> pieces;
  std::vector<std::string> log;
  int step = 0;
  int rested = 0;  // steps on which some pieces rested

  explicit HairScene(bool resting) {
    Scene& scene = world.ActiveScene();
    world.Service<Physics>().SetRestingGroups(resting);
    head = &scene.CreateObject("head");
    head->SetPosition({0, 1.5f, 0});
    set = &scene.CreateObject("Side1", head);
    set->SetLocalScale(Vec3(1.1f));
    for (int i = 0; i < 12; ++i) {
      Object& piece = scene.CreateObject("piece" + std::to_string(i), set);
      const float angle = 6.2831853f * static_cast<float>(i) / 12;
      piece.SetLocalPosition({0.2f * std::cos(angle), 0.05f * static_cast<float>(i % 3), 0.2f * std::sin(angle)});
      piece.SetLocalRotation(Quat(Vec3(0.3f, -angle, 0.1f)));
      piece.SetLocalScale({0.05f, 0.1f, 0.06f});
      piece.AddComponent<BoxCollider>().SetSize({0.8f, 0.4f, 0.8f});
      Listen(piece);
      pieces.push_back(&piece);
    }
    // A floor and a ceiling: the hair lies inside the bounds of the other colliders.
    for (float y : {0.0f, 10.0f}) {
      Object& slab = scene.CreateObject(y == 0 ? "floor" : "ceiling");
      slab.SetPosition({0, y, 0});
      slab.AddComponent<BoxCollider>().SetSize({20, 0.1f, 20});
    }
    clipper = &scene.CreateObject("clipper");
    auto& blade = clipper->AddComponent<SphereCollider>();
    blade.SetRadius(0.04f);
    blade.SetTrigger(true);
    clipper->SetPosition({3, 0, 0});
    Listen(*clipper);
  }
  void Listen(Object& o) {
    auto& probe = o.AddComponent<StepProbe>();
    probe.log = &log;
    probe.step = &step;
  }
  // One step: the head turns (and nods), then `act` moves things.
  void Step(const std::function<void(HairScene&)>& act) {
    const float t = 0.02f * static_cast<float>(step);
    head->SetLocalRotation(Quat(Vec3(0.1f * std::sin(2 * t), 0.6f * std::sin(t), 0)));
    if (act) act(*this);
    world.Frame(world.Settings().fixedStep);
    Physics& physics = world.Service<Physics>();
    if (physics.RestingCount() > 0) ++rested;
    log.push_back(std::to_string(step) + " contacts " + std::to_string(physics.ContactCount()));
    ++step;
  }
  // The clipper's path: far, in to the ring at `in`, along it, out at `out`, far again.
  void Clip(int in, int out) {
    const float a = 0.02f * static_cast<float>(step);
    if (step < in || step >= out) clipper->SetPosition({3 * std::cos(a), 1.5f, 3 * std::sin(a)});
    else clipper->SetPosition(head->TransformPoint({0.22f * std::cos(a * 3), 0.05f, 0.22f * std::sin(a * 3)}));
  }
};

struct Case {
  const char* name;
  std::function<void(HairScene&)> act;
};

std::string Hit(const std::optional<RaycastHit>& hit) {
  if (!hit) return "miss";
  char text[160];
  std::snprintf(text, sizeof text, "%s %.9g %.9g %.9g %.9g", hit->collider->GetObject().Name().c_str(), hit->distance,
                hit->point.x, hit->point.y, hit->point.z);
  return text;
}

// The same scene with resting on and off: every step's callbacks and contact count agree, and with resting on the
// pieces did rest.
// (One world at a time: colliders and calls go to the current one.)
struct Outcome {
  std::vector<std::string> log;
  int rested = 0;
};
Outcome RunScene(bool resting, const std::function<void(HairScene&)>& act, int steps) {
  HairScene scene(resting);
  for (int i = 0; i < steps; ++i) scene.Step(act);
  return {scene.log, scene.rested};
}

void ExpectSameBothWays(const Case& c, int steps = 400) {
  const Outcome on = RunScene(true, c.act, steps), off = RunScene(false, c.act, steps);
  EXPECT_EQ(on.log, off.log) << c.name;
  EXPECT_GT(on.rested, steps / 4) << c.name;
  EXPECT_EQ(off.rested, 0) << c.name;
  size_t calls = 0;
  for (const auto& l : on.log) calls += l.find("contacts") == std::string::npos;
  EXPECT_GT(calls, 0u) << c.name << ": nothing touched, the case shows nothing";
}

TEST(RestingGroups, ContactsComeOnTheSameStepsAsWithEveryColliderPlaced) {
  const Case cases[] = {
      {"clipper comes, stays and goes twice", [](HairScene& s) { s.Clip(s.step < 200 ? 60 : 250, s.step < 200 ? 140 : 330); }},
      {"a resting piece moved on its own onto a still trigger",
       [](HairScene& s) {
         if (s.step == 0) s.clipper->SetPosition({0, 3, 0});
         if (s.step == 150) s.pieces[4]->SetPosition({0, 3, 0});
         if (s.step == 220) s.pieces[4]->SetLocalPosition({0, 0.1f, 0.2f});
       }},
      {"a resting piece moved under a parent at the trigger",
       [](HairScene& s) {
         if (s.step == 0) s.clipper->SetPosition({0, 3, 0});
         if (s.step == 150) {
           Object& dock = s.world.ActiveScene().CreateObject("dock");
           dock.SetPosition({0, 3, 0});
           s.pieces[7]->SetParent(&dock, false);
         }
         if (s.step == 200) s.pieces[7]->SetParent(s.set, true);
         s.Clip(260, 320);
       }},
      {"resting pieces destroyed, then the clipper passes",
       [](HairScene& s) {
         if (s.step == 120) Destroy(*s.pieces[2]);
         if (s.step == 130) Destroy(*s.pieces[5]);
         s.Clip(200, 300);
       }},
      {"a resting piece turned trigger meets its neighbours",
       [](HairScene& s) {
         if (s.step == 150) s.pieces[3]->GetComponent<BoxCollider>()->SetTrigger(true);
         if (s.step == 250) s.pieces[3]->GetComponent<BoxCollider>()->SetTrigger(false);
         s.Clip(300, 350);
       }},
      {"the head pops, growing and shrinking alike along its axes, then squashed",
       [](HairScene& s) {
         if (s.step >= 100 && s.step < 160) s.head->SetLocalScale(Vec3(1 + 0.2f * std::sin(0.1f * static_cast<float>(s.step))));
         if (s.step >= 200 && s.step < 230) s.head->SetLocalScale({1, 1 + 0.01f * static_cast<float>(s.step - 200), 1});
         s.Clip(s.step < 180 ? 120 : 210, s.step < 180 ? 150 : 240);
       }},
      {"a resting piece grown by its volume",
       [](HairScene& s) {
         if (s.step == 0) s.clipper->SetPosition(s.head->TransformPoint({0.2f, 0.3f, 0}));
         if (s.step == 150) s.pieces[0]->GetComponent<BoxCollider>()->SetSize({0.8f, 12, 0.8f});
         if (s.step == 250) s.pieces[0]->GetComponent<BoxCollider>()->SetSize({0.8f, 0.4f, 0.8f});
       }},
  };
  for (const Case& c : cases) ExpectSameBothWays(c);
}

TEST(RestingGroups, RaysHitRestingPiecesAsPlacedOnes) {
  // Rays at the turning head from the side and from above, each step after the pieces came to rest: the same
  // piece at the same point both ways, and the pieces rest on after each ray.
  auto act = [](HairScene& s) {
    if (s.step < 100 || s.step % 7 != 0) return;
    // At a piece from outside the ring (read through the hair set, not the piece), from above, and past the head.
    const Vec3 at = s.set->TransformPoint(s.pieces[static_cast<size_t>(s.step) % 12]->LocalPosition());
    const Vec3 from = s.head->Position() + (at - s.head->Position()) * 8.0f;
    s.log.push_back(Hit(Physics::Raycast(from, at - from)));
    s.log.push_back(Hit(Physics::Raycast(at + Vec3(0, 2, 0), {0, -1, 0})));
    s.log.push_back(Hit(Physics::Raycast({-2, 9, 0}, {1, 0, 0})));
  };
  const Outcome on = RunScene(true, act, 300), off = RunScene(false, act, 300);
  EXPECT_EQ(on.log, off.log);
  size_t hits = 0;
  for (const auto& l : on.log) hits += l.rfind("piece", 0) == 0;
  EXPECT_GT(hits, 40u);
  EXPECT_GT(on.rested, 150);
}

}  // namespace
