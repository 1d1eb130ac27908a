// Whole arrivals through the headless runner and its bot, with one settings
// file carried from run to run as a player's would be.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Layout.h"
#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"

namespace fs = std::filesystem;

namespace {

using salon::test::SimRun;

class Autoplay : public ::testing::Test {
 protected:
  salon::test::TempDir temp;
  const fs::path& dir = temp.Root();

  SimRun Sim(const std::string& args) { return salon::test::RunSim(dir, args); }
};

// The end menu's percentage text of a result, as a player reads it.
std::string Percent(double result) {
  return std::to_string(static_cast<long>(std::lround(static_cast<float>(result) * 10.0f))) + "%";
}

// Check that a run played one visit of `gender` to the filled end menu.
void ExpectWholeVisit(const SimRun& r, const std::string& gender) {
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.HasErrorLine());
  auto visits = r.Of("visit");
  ASSERT_EQ(visits.size(), 1u);
  EXPECT_EQ(visits[0]["gender"], gender);
  auto stages = r.Of("stage");
  ASSERT_EQ(stages.size(), 3u);
  const std::vector<std::string> games = gender == "boy"
      ? std::vector<std::string>{"ShaveTopDown", "ChooseGoodTopCut", "Coloring"}
      : std::vector<std::string>{"Brush", "CutAxe", "LancePierre"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(stages[i]["stage"], i + 1);
    EXPECT_EQ(stages[i]["game"], games[i]);
  }
  auto endings = r.Of("ending");
  ASSERT_EQ(endings.size(), 1u);
  // The end menu's texts in the last screen: each result x 10, then "%".
  auto screens = r.Of("screen");
  ASSERT_FALSE(screens.empty());
  std::map<std::string, std::string> texts;
  for (const auto& t : screens.back()["texts"]) texts[t["path"]] = t["text"];
  for (int i = 0; i < 3; ++i) {
    const std::string row = "Canvas/Menu Fin/Panel/Row" + std::to_string(i + 1);
    EXPECT_EQ(texts[row + "/Percent/Value"], Percent(endings[0]["scores"][i].get<double>())) << row;
    EXPECT_EQ(texts[row + "/Title"], endings[0]["titles"][i]) << row;
    EXPECT_EQ(endings[0]["scores"][i], stages[i]["success"]);
  }
  EXPECT_EQ(r.events.back()["botDone"], true);
}

TEST_F(Autoplay, TwoRunsOnOneSettingsFileBringAGirlAndABoyToTheFilledEndMenu) {
  SimRun girl = Sim("--skill perfect --autoplay");
  ExpectWholeVisit(girl, "girl");
  EXPECT_EQ(girl.Of("visit")[0]["colorSelect"], 0);
  std::stringstream before;
  before << std::ifstream(dir / "prefs.json").rdbuf();
  SimRun boy = Sim("--skill perfect --autoplay");
  ExpectWholeVisit(boy, "boy");
  // Same seed, same store before the run (the gender, the first play and the salon's totals): the same run, line for line.
  std::ofstream(dir / "prefs.json") << before.str();
  SimRun again = Sim("--skill perfect --autoplay");
  EXPECT_EQ(again.events, boy.events);
}

TEST_F(Autoplay, VisitsInARowAlternateThroughTheEndMenusButton) {
  SimRun r = Sim("--skill perfect --autoplay --visits 3");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.HasErrorLine());
  std::vector<std::string> genders;
  for (const auto& v : r.Of("visit")) genders.push_back(v["gender"]);
  EXPECT_EQ(genders, (std::vector<std::string>{"girl", "boy", "girl"}));
  EXPECT_EQ(r.Of("stage").size(), 9u);
  EXPECT_EQ(r.Of("ending").size(), 3u);
  int next = 0;
  for (const auto& c : r.Of("click")) next += c["object"] == "Next";
  EXPECT_EQ(next, 2);
  EXPECT_EQ(r.events.back()["visits"], 3);
}

// A tap meant for "Next customer" can land on "Try the demo salon" just under
// it, as a finger's can: the bot plays on in the Demo it lands in, goes back to
// the salon, and ends the run's visits. The landing is made on purpose: a tap
// on the Demo button through the engine's input as soon as the salon's first
// end menu draws it, before the bot's own tap (it reads the menu first).
TEST_F(Autoplay, ABotWhoseTapLandsOnTheDemoPlaysOnThereAndEndsItsVisits) {
  for (bool sighted : {false, true}) {
    SCOPED_TRACE(sighted ? "sighted" : "state-reading");
    salon::app::SessionOptions o;
    o.seed = 3;
    o.autoplay = true;
    o.visits = 3;
    o.skill = salon::app::Skill::Human;
    o.sighted = sighted;
    o.prefsInMemory = true;
    o.drawn = false;
    engine::LogCapture capture;
    std::string error;
    auto session = salon::app::Session::Open(o, error);
    ASSERT_TRUE(session) << error;
    engine::World& world = session->World();
    bool tapped = false;
    std::vector<std::string> scenes;
    for (int i = 0; i < 4 * 180 * 60 && !session->BotDone(); ++i) {
      const std::string scene = world.ActiveScene().Name();
      if (scenes.empty() || scenes.back() != scene) scenes.push_back(scene);
      if (!tapped && scene == "Salon")
        if (auto demo = world.ActiveScene().Find("Canvas/Menu Fin/Panel/Demo"); demo && demo->ActiveInHierarchy()) {
          const engine::Rect r = engine::ScreenRect(*demo);
          world.Service<engine::InputSystem>().TapAt({r.x + r.width / 2, r.y + r.height / 2});
          tapped = true;
        }
      session->Frame(1.0 / 60);
    }
    ASSERT_TRUE(tapped) << "no end menu in the salon";
    ASSERT_TRUE(session->BotDone());
    // Salon, its first end menu, the Demo (one visit), then back to the salon for the third.
    const auto demo = std::find(scenes.begin(), scenes.end(), "Demo");
    ASSERT_NE(demo, scenes.end()) << "the tap did not load the Demo";
    EXPECT_NE(std::find(demo, scenes.end(), "Salon"), scenes.end()) << "the bot stayed in the Demo";
    EXPECT_EQ(session->GetBot()->VisitsEnded(), 3);
    EXPECT_EQ(capture.ErrorCount(), 0) << (capture.Texts(engine::LogLevel::Error).empty() ? "" : capture.Texts(engine::LogLevel::Error)[0]);
  }
}

TEST_F(Autoplay, ADeclineSendsTheCustomerAwayAndTheSalonLoadsTheNextOne) {
  SimRun r = Sim("--skill perfect --autoplay --decline");
  ASSERT_EQ(r.status, 0);
  EXPECT_FALSE(r.HasErrorLine());
  bool declined = false;
  for (const auto& t : r.Of("trigger")) declined |= t["trigger"] == "Decline";
  EXPECT_TRUE(declined);
  auto scenes = r.Of("scene");
  ASSERT_EQ(scenes.size(), 3u);  // boot, salon, salon again
  EXPECT_EQ(scenes[2]["name"], "Salon");
  auto visits = r.Of("visit");
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[0]["gender"], "girl");
  EXPECT_EQ(visits[1]["gender"], "boy");
  for (const auto& t : r.Of("trigger")) EXPECT_NE(t["trigger"], "Sit");
}

TEST_F(Autoplay, AnInputScriptTapsTheYesButtonThroughTheRunner) {
  const fs::path script = dir / "tap.txt";
  std::ofstream(script) << "# the bubble shows at about 3.3 s\n3.50 press @Canvas/AcceptCustomer/Yes\n3.55 release\n";
  SimRun r = Sim("--seconds 5 --input '" + script.string() + "'");
  ASSERT_EQ(r.status, 0);
  EXPECT_FALSE(r.HasErrorLine());
  auto clicks = r.Of("click");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["call"], "UI_Manager.AnswerButton");
  bool accepted = false;
  for (const auto& t : r.Of("trigger")) accepted |= t["trigger"] == "Accept";
  EXPECT_TRUE(accepted);

  std::ofstream(script) << "3.20 squeeze 1 2\n";
  EXPECT_EQ(Sim("--seconds 1 --input '" + script.string() + "'").status, 64);  // a bad script refuses the command line at start-up
}

}  // namespace
