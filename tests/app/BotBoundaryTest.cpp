// The bot acts inside the engine's error boundary: content it cannot play
// (no canvas, no answer buttons, buttons outside any interface) gives one
// error line naming what is wrong, and the run ends; it never aborts.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"

namespace {

using salon::test::TempDir;

TEST(BotBoundary, ContentTheBotCannotPlayGivesOneErrorLine) {
  struct Case {
    const char* scene;
    const char* says;
  };
  const Case cases[] = {
      {"NoCanvas", "waiting for the answer buttons Canvas/AcceptCustomer, which the scene does not have"},
      {"NoAnswer", "waiting for the answer buttons Canvas/AcceptCustomer, which the scene does not have"},
      {"NotInterface", "Canvas/AcceptCustomer/Yes is not an interface element: it is under no canvas (in a frame of the bot)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    TempDir dir(std::string("-") + c.scene);
    const auto events = dir / "events.jsonl";
    const std::string cmd = std::string("'") + SALON_BINARY + "' sim --autoplay --content '" + SALON_FIXTURES_DIR +
                            "/content-nocanvas' --scene " + c.scene + " --events '" + events.string() + "' 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "the run did not end normally";
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    std::vector<std::string> errors;
    bool botDone = false;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) {
      const auto e = nlohmann::json::parse(line);
      if (e.value("kind", "") == "log" && e.value("level", "") == "error") errors.push_back(e.value("text", ""));
      if (e.value("kind", "") == "end") botDone = e.value("botDone", false);
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    EXPECT_TRUE(botDone) << "the bot's run ends with its error line";
  }
}

}  // namespace
