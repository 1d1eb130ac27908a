// Pointer input: sampled once per frame, one press or release a frame, read
// by game code through engine::Input.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// One frame's view of button 0 and the pointer. The defaulted equality compares the floats
// exactly, which holds here because the tests use small whole coordinates that floats represent
// without rounding.
struct Sample {
  bool down, held, up;
  Vec3 at;
  bool operator==(const Sample&) const = default;
};

// GoogleTest prints a failed comparison through this operator, found because it sits in the same
// namespace as Sample. It leaves out z, so two samples that differ in z alone print the same.
std::ostream& operator<<(std::ostream& os, const Sample& s) {
  return os << "{down " << s.down << ", held " << s.held << ", up " << s.up << ", at " << s.at.x << "," << s.at.y << "}";
}

Sample Read() {
  return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0), Input::MousePosition()};
}

}  // namespace

TEST(PointerInput, PressHoldAndReleaseEachShowForTheirFrame) {
  World world;
  EXPECT_EQ(Read(), (Sample{false, false, false, {0, 0, 0}})) << "no pointer yet";
  InputSystem& in = world.Service<InputSystem>();
  in.PressAt({10, 700});
  EXPECT_FALSE(Input::GetMouseButton(0)) << "queued events wait for the next frame";
  world.Frame(1.0 / 60);
  EXPECT_EQ(Read(), (Sample{true, true, false, {10, 700, 0}}));
  in.MoveTo({30, 650});
  world.Frame(1.0 / 60);
  EXPECT_EQ(Read(), (Sample{false, true, false, {30, 650, 0}}));
  in.Release();
  world.Frame(1.0 / 60);
  EXPECT_EQ(Read(), (Sample{false, false, true, {30, 650, 0}}));
  // With nothing queued, the release flag lasts no longer than its own frame, while the position
  // stays where the pointer last was.
  world.Frame(1.0 / 60);
  EXPECT_EQ(Read(), (Sample{false, false, false, {30, 650, 0}}));
  // Only the primary pointer exists.
  in.PressAt({1, 1});
  world.Frame(1.0 / 60);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_FALSE(Input::GetMouseButton(2));
}

TEST(PointerInput, EachFrameTakesAtMostOnePressOrRelease) {
  World world;
  InputSystem& in = world.Service<InputSystem>();
  std::vector<nlohmann::json> pointer;
  // The listener holds a reference to the local vector, so it is removed before the test returns.
  int id = Events::AddListener([&](const nlohmann::json& e) {
    if (e["kind"] == "pointer") pointer.push_back(e);
  });
  // A tap, a drag and a second tap queued at once play out frame by frame.
  in.TapAt({5, 5});
  // The tap counts as a press and a release, so the queue holds five button changes and one move,
  // which take five frames. The move to 60 waits behind the press at 50, then shares frame four
  // with the release, hence a release at 60. It adds no pointer event of its own: five are heard,
  // and index 3 is that release.
  in.PressAt({50, 50});
  in.MoveTo({60, 60});
  in.Release();
  in.PressAt({70, 70});
  std::vector<Sample> seen;
  for (int i = 0; i < 5; ++i) {
    world.Frame(1.0 / 60);
    seen.push_back(Read());
  }
  Events::RemoveListener(id);
  EXPECT_EQ(seen, (std::vector<Sample>{{true, true, false, {5, 5, 0}},
                                       {false, false, true, {5, 5, 0}},
                                       {true, true, false, {50, 50, 0}},
                                       {false, false, true, {60, 60, 0}},
                                       {true, true, false, {70, 70, 0}}}));
  ASSERT_EQ(pointer.size(), 5u);
  EXPECT_EQ(pointer[3]["action"], "release");
  EXPECT_EQ(pointer[3]["x"], 60);
}

TEST(PointerInput, APressWhileDownOrAReleaseWhileUpOnlyMovesThePointer) {
  World world;
  InputSystem& in = world.Service<InputSystem>();
  // A release with the button up does not use up the frame: the move queued behind it lands in the
  // same frame, whereas a move behind an accepted press waits for the next.
  in.Release();
  in.MoveTo({3, 4});
  world.Frame(1.0 / 60);
  EXPECT_EQ(Read(), (Sample{false, false, false, {3, 4, 0}}));
  in.PressAt({1, 1});
  world.Frame(1.0 / 60);
  // The button is still held from the frame before, so this press raises no second down flag but
  // still carries the pointer to 9,9.
  in.PressAt({9, 9});
  world.Frame(1.0 / 60);
  EXPECT_EQ(Read(), (Sample{false, true, false, {9, 9, 0}}));
}
