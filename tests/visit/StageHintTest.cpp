// A stage hint shows its text exactly while its stage's game plays: the
// component enabled, its `with` objects shown, none of its `unless` shown.

#include <gtest/gtest.h>

#include "engine/runtime/Log.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"
#include "visit/StageHint.h"
#include "visit/VisitEnd.h"
#include "visit/VisitTypes.h"

using namespace salon;
using engine::Handle;
using engine::Object;

namespace {

class StageHintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterEngineTypes();
    RegisterVisitTypes();
    world.LoadSceneNow("Hints", -1, [](engine::Scene&) {});
    stage = &engine::CreateObject("GameManager");
    game = &stage->AddComponent<VisitEnd>();  // stands for a stage's game component
    game->SetEnabled(false);
    panel = &engine::CreateObject("Transition");
    panel->SetActive(false);
    offered = &engine::CreateObject("Choices");
    Object& h = engine::CreateObject("Hint");
    pill = &engine::CreateObject("Pill");
    pill->SetParent(&h);
    pill->SetActive(false);
    hint = &h.AddComponent<StageHint>();
    hint->stage = Handle<Object>(*stage);
    hint->component = "VisitEnd";
    hint->unless = {Handle<Object>(*panel)};
    hint->with = {Handle<Object>(*offered)};
  }
  bool Shown() {
    world.Frame(1.0 / 60);
    return pill->ActiveSelf();
  }

  engine::World world;
  Object *stage, *panel, *offered, *pill;
  VisitEnd* game;
  StageHint* hint;
};

TEST_F(StageHintTest, ShowsWhileTheGamePlaysAndNothingItWaitsOnIsInTheWay) {
  EXPECT_FALSE(Shown());
  game->SetEnabled(true);
  EXPECT_TRUE(Shown());
  panel->SetActive(true);  // the transition panel over the stage
  EXPECT_FALSE(Shown());
  panel->SetActive(false);
  offered->SetActive(false);  // what it is about has gone
  EXPECT_FALSE(Shown());
  offered->SetActive(true);
  EXPECT_TRUE(Shown());
  game->SetEnabled(false);
  EXPECT_FALSE(Shown());
}

TEST_F(StageHintTest, AStageWithoutTheNamedGameIsOneErrorNamingIt) {
  hint->component = "CutAxe";
  engine::LogCapture log;
  EXPECT_FALSE(Shown());
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("GameManager: no behaviour CutAxe for the stage hint"), std::string::npos) << errors[0];
  EXPECT_FALSE(Shown());
  EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
}

}  // namespace
