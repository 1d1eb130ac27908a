#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60;

std::vector<std::string>& Updates() {
  static std::vector<std::string> log;
  return log;
}

// Logs its Updates and runs one action in the Update of a given frame.
class Ticker : public Behaviour {
 public:
  std::string name;
  long long actAt = -1;
  std::function<void()> action;
  void Update() override {
    Updates().push_back(name + "@" + std::to_string(Time::FrameCount()));
    if (Time::FrameCount() == actAt && action) action();
  }
};

class UpdateListTest : public ::testing::Test {
 protected:
  void SetUp() override { Updates().clear(); }
  Ticker& Add(const std::string& name) {
    auto& t = world.ActiveScene().CreateObject(name).AddComponent<Ticker>();
    t.name = name;
    return t;
  }
  World world;
};

// What a behaviour does to the ones after it in the same pass takes effect
// at once: disabled, deactivated or re-enabled ones are passed over or
// updated at their turn; destruction waits for the end of the frame; one
// added during the pass updates from the next frame on.
TEST_F(UpdateListTest, ChangesDuringAPassTakeEffectAtTheirTurn) {
  Ticker& a = Add("a");
  Ticker& disabled = Add("b");
  Ticker& hidden = Add("c");
  Ticker& destroyed = Add("d");
  Ticker& reenabled = Add("e");
  world.Frame(kDt);  // all start and update
  reenabled.SetEnabled(false);
  world.Frame(kDt);
  a.actAt = 3;
  a.action = [&] {
    disabled.SetEnabled(false);
    hidden.GetObject().SetActive(false);
    Destroy(destroyed.GetObject());
    reenabled.SetEnabled(true);
    Add("f");
  };
  Updates().clear();
  world.Frame(kDt);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"a@3", "d@3", "e@3"}));
  Updates().clear();
  world.Frame(kDt);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"a@4", "e@4", "f@4"}));
  // Back again: active and enabled, they update in their old places.
  disabled.SetEnabled(true);
  hidden.GetObject().SetActive(true);
  Updates().clear();
  world.Frame(kDt);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"a@5", "b@5", "c@5", "e@5", "f@5"}));
}

// A parent deactivated during a pass hides every behaviour below it, and the
// order survives the clean-up of destroyed entries.
TEST_F(UpdateListTest, DeactivatingAParentHidesItsSubtreeAndOrderSurvivesCleanUp) {
  Scene& scene = world.ActiveScene();
  Ticker& first = Add("first");
  Object& parent = scene.CreateObject("parent");
  std::vector<Ticker*> below;
  for (int i = 0; i < 200; ++i) {
    const std::string name = std::string("k").append(std::to_string(i));
    auto& t = scene.CreateObject(name, &parent).AddComponent<Ticker>();
    t.name = name;
    below.push_back(&t);
  }
  Add("last");
  world.Frame(kDt);
  first.actAt = 2;
  first.action = [&] { parent.SetActive(false); };
  Updates().clear();
  world.Frame(kDt);
  EXPECT_EQ(Updates(), (std::vector<std::string>{"first@2", "last@2"}));
  // Destroying most of them compacts the list; the rest keep their order.
  for (int i = 0; i < 200; ++i)
    if (i % 10 != 0) Destroy(below[static_cast<size_t>(i)]->GetObject());
  world.Frame(kDt);
  parent.SetActive(true);
  Updates().clear();
  world.Frame(kDt);
  std::vector<std::string> expected{"first@4"};
  for (int i = 0; i < 200; i += 10) expected.push_back(std::string("k").append(std::to_string(i)).append("@4"));
  expected.push_back("last@4");
  EXPECT_EQ(Updates(), expected);
}

}  // namespace
