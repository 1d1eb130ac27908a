// Whole arrivals through the headless runner and its bot, with one settings
// file carried from run to run as a player's would be.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;

namespace {

struct SimRun {
  int status = -1;
  std::vector<nlohmann::json> events;
  std::vector<nlohmann::json> Of(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e["kind"] == kind) out.push_back(e);
    return out;
  }
  bool HasErrorLine() const {
    for (const auto& e : events)
      if (e["kind"] == "log" && e["level"] == "error") return true;
    return false;
  }
};

class Autoplay : public ::testing::Test {
 protected:
  salon::test::TempDir temp;
  const fs::path& dir = temp.Root();

  SimRun Sim(const std::string& args) {
    fs::path events = dir / "events.jsonl";
    std::string cmd = std::string("'") + SALON_BINARY + "' sim --prefs '" + (dir / "prefs.json").string() +
                      "' --events '" + events.string() + "' " + args + " 2>/dev/null";
    SimRun r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) r.events.push_back(nlohmann::json::parse(line));
    return r;
  }
};

TEST_F(Autoplay, ThreeRunsBringAGirlABoyAndAGirlEachToTheFirstPanel) {
  std::vector<std::string> genders;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    SimRun r = Sim("--autoplay");
    ASSERT_EQ(r.status, 0);
    EXPECT_FALSE(r.HasErrorLine());
    auto visits = r.Of("visit");
    ASSERT_EQ(visits.size(), 1u);
    genders.push_back(visits[0]["gender"]);
    if (i < 2) {
      EXPECT_EQ(visits[0]["colorSelect"], 0);
    }
    // The bot tapped yes, the customer sat down and the panel opened.
    auto clicks = r.Of("click");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]["object"], "Yes");
    bool sat = false, opened = false;
    for (const auto& t : r.Of("trigger")) {
      sat |= t["trigger"] == "Sit";
      opened |= t["object"] == "Transition" && t["trigger"] == "ChangeGame";
    }
    EXPECT_TRUE(sat);
    EXPECT_TRUE(opened);
    EXPECT_EQ(r.events.back()["botDone"], true);
  }
  EXPECT_EQ(genders, (std::vector<std::string>{"girl", "boy", "girl"}));
}

TEST_F(Autoplay, ADeclineSendsTheCustomerAwayAndTheSalonLoadsTheNextOne) {
  SimRun r = Sim("--autoplay --decline");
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
  std::ofstream(script) << "# the bubble shows at about 3 s\n3.20 press @Canvas/AcceptCustomer/Yes\n3.25 release\n";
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
  EXPECT_EQ(Sim("--seconds 1 --input '" + script.string() + "'").status, 1);  // a bad script is refused at start-up
}

}  // namespace
