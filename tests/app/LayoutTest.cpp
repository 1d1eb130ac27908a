// Every phone shape: whole visits of both genders laid out for a 9:16 phone,
// a tall 9:19.5 one and a landscape window, with the screen looked at every
// fifth of a second; every visible text and button of every panel must lie
// inside the screen and inside the game's frame.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"

namespace {

using salon::test::SimRun;

struct Shape {
  int width, height;
  int frameWidth;  // the game's portrait frame: the whole width up to 9:16, narrower beyond
};

// Game times from 0.2 s to 150 s, a fifth of a second apart: every panel is open at several of them.
std::string ScreenTimes() {
  std::ostringstream s;
  for (int i = 1; i <= 750; ++i) s << (i > 1 ? "," : "") << i * 0.2;
  return s.str();
}

// Return the panel (the interface controller's child) an element belongs to.
std::string PanelOf(const std::string& path) {
  const std::string root = "Canvas/";
  if (path.rfind(root, 0) != 0) return path;
  const std::string rest = path.substr(root.size());
  return rest.substr(0, rest.find('/'));
}

class Layout : public ::testing::TestWithParam<std::tuple<Shape, std::string>> {};

TEST_P(Layout, EveryVisibleElementOfEveryPanelOfAWholeVisitLiesInsideTheScreen) {
  const auto& [shape, gender] = GetParam();
  salon::test::TempDir temp;
  if (gender == "boy") std::ofstream(temp.Root() / "prefs.json") << "{\"gender\": 1}";
  const SimRun r = salon::test::RunSim(temp.Root(), "--autoplay --width " + std::to_string(shape.width) + " --height " +
                                                        std::to_string(shape.height) + " --screen-at " + ScreenTimes());
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.Of("ending").size(), 1u) << "the bot plays the whole visit at this size";
  ASSERT_EQ(r.Of("visit")[0]["gender"], gender);

  const auto screens = r.Of("screen");
  ASSERT_GT(screens.size(), 100u);
  std::set<std::string> panels;
  int checked = 0;
  for (const auto& s : screens) {
    ASSERT_EQ(s["screen"], nlohmann::json({shape.width, shape.height}));
    const auto& f = s["view"];
    ASSERT_EQ(f[2], shape.frameWidth);
    ASSERT_EQ(f[3], shape.height);
    const double fx = f[0], fy = f[1], fw = f[2], fh = f[3];
    ASSERT_GE(fx, 0);
    ASSERT_LE(fx + fw, shape.width);
    constexpr double kSlack = 0.5;  // rounding of the layout's floats
    for (const char* kind : {"texts", "buttons"}) {
      for (const auto& e : s[kind]) {
        const double x = e["rect"][0], y = e["rect"][1], w = e["rect"][2], h = e["rect"][3];
        const std::string path = e["path"];
        const std::string where = path + " at t = " + std::to_string(s["t"].get<double>()) + ": [" +
                                  std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
                                  std::to_string(h) + "]";
        EXPECT_GE(x, fx - kSlack) << where;
        EXPECT_GE(y, fy - kSlack) << where;
        EXPECT_LE(x + w, fx + fw + kSlack) << where;
        EXPECT_LE(y + h, fy + fh + kSlack) << where;
        panels.insert(PanelOf(path));
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 200);
  // Every panel of the visit was on screen at some of those times.
  std::set<std::string> expected = {"Bulle", "AcceptCustomer", "Transition", "Menu Fin"};
  if (gender == "boy") expected.insert({"Progress bar", "SelectHairCut", "Slider Cut Top", "SelectHairColor"});
  else expected.insert("Jauge LancePierre");
  for (const auto& p : expected) EXPECT_TRUE(panels.count(p)) << p << " was never on screen";
}

INSTANTIATE_TEST_SUITE_P(
    PhoneShapes, Layout,
    ::testing::Combine(::testing::Values(Shape{540, 960, 540}, Shape{720, 1560, 720}, Shape{960, 540, 304}),
                       ::testing::Values(std::string("girl"), std::string("boy"))),
    [](const auto& info) {
      const Shape& s = std::get<0>(info.param);
      return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" + std::get<1>(info.param);
    });

}  // namespace
