/*
 * Steps an Animator through a World in frames of fixed length and checks its state, triggers, pose
 * and clip events after each step. The fixture builds a small figure whose child names match the
 * track paths in a controller parsed from JSON, and a probe on the same object records what the
 * clip events call. A trigger is set first and taken by a later frame, while Play changes the
 * state and pose within the call. The closing tests parse the same JSON without the fixture, spoil
 * one part at a time and check the place that the error names.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"

using namespace engine;
using nlohmann::json;

namespace {

// Receives the clip events by name and notes the frame of each.
class EventProbe : public Behaviour {
 public:
  // The strings given here are what a clip event's "function" is matched against, so renaming one
  // without the JSON breaks the event. Count takes an int because its event carries "arg": 7.
  static void Declare(Describe<EventProbe>& d) {
    d.Name("AnimTestEventProbe").Method("Ping", &EventProbe::Ping).Method("Count", &EventProbe::Count).Method("GoSit", &EventProbe::GoSit);
  }
  // The frame number at each call. The tests expect the first Frame of a new world to be number 1.
  std::vector<long long> pingFrames;
  std::vector<int> counts;
  void Ping() { pingFrames.push_back(Time::FrameCount()); }
  void Count(int n) { counts.push_back(n); }
  // Calls back into the animator while it is still delivering events, which is the case the GoSit
  // test needs.
  void GoSit() { GetComponent<Animator>()->Play("Sit"); }
};

// Idle loops, Walk and Sit hold still, Intro plays once into Idle; "Victory" leaves any state.
const json kController = json::parse(R"({
  "defaultState": "Idle",
  "triggers": ["Walk", "Sit", "Victory"],
  "states": [
    {"name": "Intro", "clip": "intro", "next": "Idle"},
    {"name": "Idle", "clip": "idle"},
    {"name": "Walk", "clip": "walk"},
    {"name": "Sit", "clip": "sit"},
    {"name": "Victory"}
  ],
  "transitions": [
    {"from": "Idle", "trigger": "Walk", "to": "Walk"},
    {"from": "Walk", "trigger": "Sit", "to": "Sit"},
    {"from": "*", "trigger": "Victory", "to": "Victory"}
  ],
  "clips": [
    {"name": "intro", "length": 0.5, "tracks": [
      {"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]}]},
    {"name": "idle", "length": 1, "loop": true,
     "tracks": [{"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]},
                {"path": "Arm/Hand", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
                {"path": "Door", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.45, "value": false}]}],
     "events": [{"time": 0.25, "function": "Ping"}, {"time": 0.55, "function": "Count", "arg": 7}]},
    {"name": "walk", "length": 1, "tracks": [{"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 5, 0]}]}]},
    {"name": "sit", "length": 1, "tracks": [{"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, -1, 0]}]}]}
  ]
})");

// GoogleTest builds a new fixture for each test, so each one begins in Idle at time 0 with no
// trigger set.
class AnimatorTest : public ::testing::Test {
 protected:
  // Arm must be under Figure and Hand under Arm, since the idle clip finds them by the path
  // "Arm/Hand" from the animator's object. The controller is set last, and the state is already
  // Idle before the first frame.
  AnimatorTest() {
    Scene& s = world.ActiveScene();
    figure = &s.CreateObject("Figure");
    Object& arm = s.CreateObject("Arm", figure);
    hand = &s.CreateObject("Hand", &arm);
    door = &s.CreateObject("Door", figure);
    probe = &figure->AddComponent<EventProbe>();
    anim = &figure->AddComponent<Animator>();
    anim->SetController(AnimatorController::FromJson(kController));
  }
  // Each frame is 0.1 s, so n frames move a running clip on by n tenths of a second.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(0.1);
  }
  // The pointers below own nothing; they point at objects in this world's scene and are good only
  // while those live.
  World world;
  Object* figure;
  Object* hand;
  Object* door;
  EventProbe* probe;
  Animator* anim;
};

TEST_F(AnimatorTest, ATransitionConsumesItsTriggerAndAnUnusedTriggerStaysSet) {
  EXPECT_EQ(anim->CurrentState(), "Idle");
  anim->SetTrigger("Sit");  // Idle has no transition on Sit
  Frames(3);
  EXPECT_TRUE(anim->IsInState("Idle"));
  EXPECT_TRUE(anim->IsTriggerSet("Sit"));
  anim->SetTrigger("Walk");
  // Sit and Walk are both set now, but only Walk has a transition out of Idle.
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Walk");
  EXPECT_FALSE(anim->IsTriggerSet("Walk"));
  // One transition a frame: the waiting Sit is taken on the next one.
  EXPECT_TRUE(anim->IsTriggerSet("Sit"));
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Sit");
  EXPECT_FALSE(anim->IsTriggerSet("Sit"));
  // The sit clip has a single key, so its pose is the same at any time, even on the frame of the
  // transition.
  EXPECT_NEAR(figure->LocalPosition().y, -1, 1e-6f);
}

TEST_F(AnimatorTest, AResetTriggerIsNotTaken) {
  anim->SetTrigger("Walk");
  // No frame runs between set and reset, so the animator never gets to act on the trigger.
  anim->ResetTrigger("Walk");
  Frames(2);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FALSE(anim->IsTriggerSet("Walk"));
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryState) {
  // Play puts the animator in a known state on each pass, whatever the last pass left. Victory is
  // in the list because "*" covers the target state too.
  for (const char* start : {"Idle", "Walk", "Sit", "Victory"}) {
    anim->Play(start);
    anim->SetTrigger("Victory");
    Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Victory") << "from " << start;
  }
}

TEST_F(AnimatorTest, TracksMoveTheObjectAndItsDescendantsByPath) {
  Frames(3);  // t = 0.3 in the looping idle clip
  // The key values run from 0 to 10 over one second, so 0.3 s gives 3. The hand turns 90 degrees
  // in the same time, hence 27 below.
  EXPECT_NEAR(figure->LocalPosition().x, 3, 1e-4f);
  EXPECT_NEAR(hand->LocalEulerAngles().y, 27, 1e-3f);
  // A boolean track holds its last key rather than blending: true from 0, false from 0.45.
  EXPECT_TRUE(door->ActiveSelf());
  Frames(2);  // t = 0.5: past the key that hides the door
  EXPECT_FALSE(door->ActiveSelf());
  // Eleven frames make 1.1 s; less the clip length of 1 that is 0.1 s, so x is back at 1 and the
  // door's first key shows it again.
  Frames(6);  // t = 1.1: looped back round
  EXPECT_NEAR(figure->LocalPosition().x, 1, 1e-3f);
  EXPECT_TRUE(door->ActiveSelf());
}

TEST_F(AnimatorTest, ClipEventsFireOnTheFrameThatReachesThemOncePerLoop) {
  Frames(2);
  EXPECT_TRUE(probe->pingFrames.empty());
  Frames(1);  // frame 3 reaches t = 0.3, past the event at 0.25
  EXPECT_EQ(probe->pingFrames, std::vector<long long>{3});
  Frames(10);  // the loop comes round at 1.25: frame 13
  EXPECT_EQ(probe->pingFrames, (std::vector<long long>{3, 13}));
  // Thirteen frames reach 1.3 s, which passes 0.55 once (on frame 6) but not yet 1.55.
  EXPECT_EQ(probe->counts, std::vector<int>{7}) << "at 0.55 with its argument";
  Frames(3);  // 1.55 on frame 16
  EXPECT_EQ(probe->counts, (std::vector<int>{7, 7}));
}

TEST_F(AnimatorTest, AnEventAtTheFrameTimeFiresOnThatFrameDespiteRounding) {
  // 1/60 s steps never add up to exactly 0.25 in floating point.
  for (int i = 0; i < 15; ++i) world.Frame(1.0 / 60);
  // Fifteen steps of 1/60 s are 0.25 s on paper. Without a tolerance, a sum a hair short of that
  // would put the call on frame 16.
  EXPECT_EQ(probe->pingFrames, std::vector<long long>{15});
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsThePoseAndItsTime) {
  Frames(5);
  EXPECT_NEAR(figure->LocalPosition().x, 5, 1e-4f);
  anim->SetEnabled(false);
  anim->SetTrigger("Walk");
  // The clip time stays at 0.5 through these frames, so x stays at 5.
  Frames(5);
  EXPECT_NEAR(figure->LocalPosition().x, 5, 1e-4f);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  // The figure has the only animator in this world, so disabling it brings the service's count to
  // 0.
  EXPECT_EQ(world.Service<Animation>().Count(), 0);
  // Code may move the object meanwhile; the animator does not fight it.
  figure->SetLocalPosition({0, 0, 42});
  Frames(1);
  EXPECT_EQ(figure->LocalPosition().z, 42);
  // Disabling keeps the state, the time and the pending triggers, unlike deactivating the whole
  // object, which a later test shows to reset them.
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Walk") << "the trigger waited";
}

TEST_F(AnimatorTest, PlayJumpsToTheStateAtOnce) {
  Frames(3);
  anim->Play("Sit");
  EXPECT_EQ(anim->CurrentState(), "Sit");
  EXPECT_NEAR(figure->LocalPosition().y, -1, 1e-6f) << "pose applied before any frame";
  EXPECT_EQ(anim->StateTime(), 0);
  anim->Play("Idle");
  // Idle had reached 0.3 s before Sit. Play starts it again from 0, so one frame gives x = 1 and
  // not 4.
  Frames(1);
  EXPECT_NEAR(figure->LocalPosition().x, 1, 1e-4f) << "from the clip's start";
}

TEST_F(AnimatorTest, AStateWithANextStateMovesOnAtItsClipEnd) {
  anim->Play("Intro");
  Frames(4);
  EXPECT_EQ(anim->CurrentState(), "Intro");
  // At 0.4 s of a 0.5 s clip the scale is 1 + 0.4 / 0.5 = 1.8.
  EXPECT_NEAR(figure->LocalScale().x, 1.8f, 1e-4f);
  // The 0.1 s left over after Intro's end is carried into Idle, which gives x = 1. Idle has no
  // scale track, so nothing overwrites the 2.
  Frames(2);  // t = 0.6: 0.1 into Idle
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_NEAR(figure->LocalScale().x, 2, 1e-6f) << "the intro's last pose stays";
  EXPECT_NEAR(figure->LocalPosition().x, 1, 1e-3f);
}

TEST_F(AnimatorTest, AnEventThatPlaysAnotherStateStopsTheOldClipsEvents) {
  AnimatorController c = AnimatorController::FromJson(kController);
  // Index 1 is the idle clip, by its order in the JSON. Both events lie between 0.2 and 0.3 s, so
  // frame 3 reaches them together; GoSit comes first and its change of state must drop the Ping
  // behind it.
  c.clips[1].events = {{0.25f, "GoSit", {}}, {0.26f, "Ping", {}}};
  anim->SetController(c);
  Frames(3);
  EXPECT_EQ(anim->CurrentState(), "Sit");
  EXPECT_TRUE(probe->pingFrames.empty());
}

TEST_F(AnimatorTest, DeactivatingTheObjectRestartsTheAnimatorWhenActiveAgain) {
  anim->SetTrigger("Walk");
  Frames(1);
  anim->SetTrigger("Sit");
  figure->SetActive(false);
  Frames(2);
  // No frame runs after this, so the return to the default state and the loss of the pending Sit
  // are already visible when SetActive returns.
  figure->SetActive(true);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FALSE(anim->IsTriggerSet("Sit"));
}

TEST_F(AnimatorTest, UnknownNamesAreReportedAndTriggersAreLogged) {
  LogCapture cap;
  std::vector<json> events;
  // The lambda holds references to locals of this test, so it has to be removed before they go out
  // of scope.
  int id = Events::AddListener([&](const json& e) {
    if (e.value("kind", "") == "trigger") events.push_back(e);
  });
  anim->SetTrigger("Dance");
  anim->SetTrigger("Walk");
  Events::RemoveListener(id);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Animator on Figure has no trigger \"Dance\""));
  EXPECT_EQ(cap.ErrorCount(), 1);
  // The unknown trigger sends an event as well as the error, so Walk is the second entry.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["object"], "Figure");
  EXPECT_EQ(events[1]["trigger"], "Walk");
  // An unknown state throws, where an unknown trigger is only logged; the current state is left as
  // it was.
  EXPECT_THROW(anim->Play("Fly"), Error);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, TriggersAndPlayWorkByName) {
  figure->SendMessage("SetTrigger", std::string("Walk"));
  Frames(1);
  EXPECT_EQ(anim->CurrentState(), "Walk");
  // Play by name takes effect within the call, so no frame is needed here, while the trigger above
  // waits for one.
  figure->SendMessage("Play", std::string("Idle"));
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, ACloneRunsItsOwnCopyOfTheController) {
  Object& copy = world.ActiveScene().Instantiate(*figure);
  Animator& other = *copy.GetComponent<Animator>();
  other.SetTrigger("Walk");
  Frames(1);
  EXPECT_EQ(other.CurrentState(), "Walk");
  EXPECT_EQ(anim->CurrentState(), "Idle");
  // The empty track path means the object that holds the animator, so the clone's clip moves the
  // clone.
  EXPECT_NEAR(copy.LocalPosition().y, 5, 1e-6f);
}

// ---- content ------------------------------------------------------------------

TEST(AnimatorControllerContent, RoundTripsThroughJson) {
  AnimatorController c = AnimatorController::FromJson(kController);
  EXPECT_EQ(c.states.size(), 5u);
  EXPECT_EQ(std::get<int>(c.clips[1].events[1].arg), 7);
  // Compares two written forms rather than the source text, so members that ToJson adds or leaves
  // out do not matter as long as they are stable.
  EXPECT_EQ(AnimatorController::FromJson(c.ToJson()).ToJson(), c.ToJson());
  // Loaded the same way as any field.
  EXPECT_EQ(TypeOf<Animator>().FindField("controller")->ops->kind, "animatorController");
}

TEST(AnimatorControllerContent, BadContentNamesThePlaceAndWhatWasExpected) {
  struct Case {
    const char* patch;  // a JSON merge patch on the good controller
    const char* where;
  };
  // Several patches break more than one rule, so the expected places also fix the order of the
  // checks. Replacing "clips" leaves the states naming clips that are gone, yet the clip's own
  // fault must be reported; replacing "states" removes the default state "Idle", yet the fault
  // inside the state must come first.
  const Case cases[] = {
      {R"({"defaultState": "Nowhere"})", "/defaultState: expected the name of a state"},
      {R"({"transitions": [{"from": "Idle", "trigger": "Walk", "to": "Fly"}]})", "/transitions/0/to: expected the name of a state"},
      {R"({"transitions": [{"from": "Idle", "trigger": "Jump", "to": "Walk"}]})", "/transitions/0/trigger: expected a trigger listed"},
      {R"({"transitions": [{"from": "Up", "trigger": "Walk", "to": "Walk"}]})", "/transitions/0/from: expected \"*\" or the name"},
      {R"({"transitions": [{"from": "Idle", "to": "Walk"}]})", "/transitions/0: expected an object with the member \"trigger\""},
      {R"({"states": [{"name": "A", "clip": "missing"}]})", "/states/0/clip: expected the name of a clip"},
      {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name: expected a state name"},
      {R"({"triggers": ["Walk", "Walk"]})", "/triggers/1: expected a trigger name"},
      {R"({"clips": [{"name": "c", "length": -1}]})", "/clips/0/length: expected a number of 0 or more"},
      {R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 2, "function": "F"}]}]})", "/clips/0/events/0/time"},
      {R"({"clips": [{"name": "c", "length": 1, "tracks": [{"property": "colour", "keys": []}]}]})", "/clips/0/tracks/0/property"},
      {R"({"clips": [{"name": "c", "length": 1, "tracks": [{"property": "active", "keys": [{"time": 0, "value": [1, 2, 3]}]}]}]})",
       "/clips/0/tracks/0/keys/0/value: expected a boolean"},
      {R"({"clips": [{"name": "c", "length": 1, "tracks": [{"property": "localScale", "keys": [{"time": 0, "value": true}]}]}]})",
       "/clips/0/tracks/0/keys/0/value: expected an array of 3 numbers"},
      {R"({"clips": [{"name": "c", "length": 1, "events": [{"time": 0, "function": "F", "arg": [1]}]}]})", "/clips/0/events/0/arg"},
      {R"({"sates": []})", "/sates: expected one of the members"},
  };
  for (const auto& c : cases) {
    json j = kController;
    // A merge patch merges objects member by member but replaces arrays whole, so a patch with one
    // transition leaves just that one.
    j.merge_patch(json::parse(c.patch));
    try {
      AnimatorController::FromJson(j, "Figure.json");
      // Records the failure and goes on, so one accepted case does not hide the others.
      ADD_FAILURE() << "accepted " << c.patch;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("Figure.json: ") + c.where), std::string::npos)
          << c.patch << " gave: " << e.what();
    }
  }
}

TEST(AnimatorControllerContent, AnEmptyAnimatorDoesNothing) {
  World world;
  Object& o = world.ActiveScene().CreateObject("o");
  auto& a = o.AddComponent<Animator>();
  world.Frame(0.1);
  // With no controller set, a frame passes without effect, the state name is empty and Play throws
  // for the name given.
  EXPECT_EQ(a.CurrentState(), "");
  EXPECT_THROW(a.Play("Any"), Error);
}

}  // namespace
