// The all-in-one salon played whole through the headless runner and its bot,
// and the controls that lead there from the salon and back.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "customers/PeopleAnim.h"
#include "customers/PeopleAnim.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "singlecontroller/GameManager.h"
#include "tests/support/ContentTree.h"
#include "tests/support/SalonFixture.h"
#include "tests/support/SimRun.h"

namespace fs = std::filesystem;

namespace {

using DemoSim = salon::test::SimRun;

DemoSim Sim(const std::string& args) {
  // The folder object lives only for this call, so the tests work from the returned status and
  // events alone.
  salon::test::TempDir dir("demo");
  return salon::test::RunSim(dir.Root(), args);
}

// The stage-1 percentage for the strands left, as the score bars count it.
int ShaveScore(int left) {
  // The bounds are strict: 9 strands left give 100 but 10 give 80, and 299 give 50 but 300 give 0.
  return left < 10 ? 100 : left < 50 ? 80 : left < 100 ? 70 : left < 200 ? 60 : left < 300 ? 50 : 0;
}

// Check a run reached the end menu with the stages' four debug lines and bars showing them.
void ExpectFilledBars(const DemoSim& r) {
  // A failed ASSERT here ends only this helper; the calling test still goes on to its own checks.
  ASSERT_EQ(r.status, 0);
  for (const auto& e : r.Of("log")) EXPECT_NE(e["level"], "error") << e;
  const auto left = r.Debug("cheveux restant : ");
  const auto good = r.Debug("bonne coupe : ");
  const auto timing = r.Debug("réussie : ");
  const auto colour = r.Debug("good color : ");
  // Exactly one line of each kind is required, which makes the [0] reads below valid and limits
  // this helper to runs with one played visit.
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(good.size(), 1u);
  ASSERT_EQ(timing.size(), 1u);
  ASSERT_EQ(colour.size(), 1u);
  // Bar two adds 50 for a good cut to 25 per well-timed stop: "True" with "2" gives 50 + 50 = 100,
  // "False" with "1" gives 25.
  const int expected[] = {ShaveScore(std::stoi(left[0])), (good[0] == "True" ? 50 : 0) + 25 * std::stoi(timing[0]),
                          colour[0] == "True" ? 100 : 0};
  const auto screens = r.Of("screen");
  ASSERT_FALSE(screens.empty());
  // Texts are keyed by path from the last screen event. A missing row reads as an empty string
  // through operator[], so it fails the comparison instead of passing unseen.
  std::map<std::string, std::string> shown;
  for (const auto& t : screens.back()["texts"]) shown[t["path"]] = t["text"];
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(shown["Canvas/Menu Fin/Panel/Row" + std::to_string(i + 1) + "/Percent"], std::to_string(expected[i]) + "%")
        << "bar " << i + 1;
  EXPECT_TRUE(r.events.back()["botDone"].get<bool>());
  EXPECT_EQ(r.events.back()["visits"], 1) << "the visit reached its end menu";
}

TEST(DemoRun, TheBotPlaysAVisitToTheFilledScoreBars) {
  const DemoSim r = Sim("--skill perfect --scene Demo --autoplay");
  // Perfect skill is not taken to mean 100 % on the bars; they only have to agree with what the
  // stages logged.
  ExpectFilledBars(r);
  std::vector<std::string> clicked;
  for (const auto& c : r.Of("click")) clicked.push_back(c["call"]);
  EXPECT_EQ(std::count(clicked.begin(), clicked.end(), "GameManager.AcceptCustomer"), 1);
  EXPECT_EQ(std::count(clicked.begin(), clicked.end(), "GameManager.ReadyCutTop"), 1);
  EXPECT_EQ(std::count(clicked.begin(), clicked.end(), "GameManager.Coloring"), 1);
  // The arrow may be stopped more than once in a visit, so this count has only a lower bound.
  EXPECT_GE(std::count(clicked.begin(), clicked.end(), "SliderCutTop.StopArrow"), 1);
  // The face blinked while the customer waited (the idle clips call "Eyes").
  bool blinked = false;
  for (const auto& m : r.Of("message")) blinked |= m["name"] == "Eyes";
  EXPECT_TRUE(blinked);
}

TEST(DemoRun, ADeclinedCustomerLeavesAndTheNextOneIsPlayedToTheEnd) {
  const DemoSim r = Sim("--skill perfect --scene Demo --autoplay --decline");
  // The helper expects one visit in the end event, so the declined customer must not be counted as
  // one.
  ExpectFilledBars(r);
  std::vector<std::string> answers;
  for (const auto& c : r.Of("click"))
    if (c["object"] == "Yes" || c["object"] == "No") answers.push_back(c["object"]);
  // Comparing the whole list checks the order too, and that no third answer was given.
  EXPECT_EQ(answers, (std::vector<std::string>{"No", "Yes"}));
}

TEST(DemoRun, VisitsInARowGoThroughTheEndMenusNextAndAreCounted) {
  // Both skills must get through the same flow; the scores are not compared here.
  for (const char* skill : {"perfect", "novice"}) {
    SCOPED_TRACE(skill);
    const DemoSim r = Sim(std::string("--scene Demo --autoplay --visits 3 --skill ") + skill);
    ASSERT_EQ(r.status, 0);
    for (const auto& e : r.Of("log")) EXPECT_NE(e["level"], "error") << e;
    int next = 0, loads = 0, menus = 0;
    for (const auto& c : r.Of("click")) next += c["call"] == "GameManager.Next";
    for (const auto& s : r.Of("scene")) loads += s["name"] == "Demo";
    for (const auto& a : r.Of("animState")) menus += a["object"] == "Menu Fin" && a["state"] == "OpenMenu";
    // Three visits need two taps on Next, since the last end menu is left alone. The scene loads
    // once at the start and once per tap: 1 + 2 = 3.
    EXPECT_EQ(next, 2) << "one tap each, each given the time to act";
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(menus, 3);
    EXPECT_EQ(r.events.back()["visits"], 3);
    EXPECT_TRUE(r.events.back()["botDone"].get<bool>());
  }
}

class DemoControls : public salon::test::SalonFixture {};

TEST_F(DemoControls, ThePreviewFigureIsSeenOnlyThroughTheBubble) {
  ASSERT_TRUE(world.LoadSceneNow("Demo"));
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/AcceptCustomer").ActiveInHierarchy(); }));
  engine::Object& figure = *world.ActiveScene().FindObjectOfType<salon::GameManager>()->preview;
  auto view = Find("PreviewPoint/PreviewCamera").GetComponent<engine::Camera>();
  // Comparing the texture objects themselves proves that the bubble shows what this camera draws.
  EXPECT_EQ(Find("Canvas/Bulle/Frame/Picture").GetComponent<engine::Image>()->texture, view->targetTexture);
  auto main = engine::Camera::Main();
  // The preview camera turns round the figure and keeps it in the middle of its picture.
  for (int i = 0; i < 4; ++i) {
    // The point aimed at lies 0.55 above the figure's own position, not at its feet.
    const engine::Vec3 p = view->WorldToScreenPoint(figure.Position() + engine::Vec3(0, 0.55f, 0));
    EXPECT_NEAR(p.x, view->PixelWidth() / 2.0f, view->PixelWidth() * 0.05f) << "frame " << i;
    EXPECT_NEAR(p.y, view->PixelHeight() / 2.0f, view->PixelHeight() * 0.05f) << "frame " << i;
    // Depth is checked as well, because a centred x and y alone would not prove that the point is
    // in front of the camera.
    EXPECT_GT(p.z, view->nearClipPlane);
    EXPECT_GT(glm::distance(main->GetObject().Position(), figure.Position()), main->farClipPlane);
    // Spacing the four samples 30 frames apart tests the framing at different moments of the turn.
    Frames(30);
  }
}

// The face animation sits on the figure's body, the animator on its root: the
// waiting customer's blink must reach the face decal that the head shows.
TEST_F(DemoControls, TheWaitingCustomersFaceBlinksOnTheHeadsDecal) {
  ASSERT_TRUE(world.LoadSceneNow("Demo"));
  Frames(1);
  engine::Object& customer = *world.ActiveScene().FindObjectOfType<salon::GameManager>()->actualCustomer;
  auto face = customer.GetComponentInChildren<salon::PeopleAnim>();
  ASSERT_TRUE(face);
  auto decal = salon::GameManager::HeadOf(customer).Find("HeadMesh/Face");
  ASSERT_TRUE(decal);
  // The material is read afresh on each call, so the waits below see the texture change.
  auto shown = [&] { return decal->GetComponent<engine::Renderer>()->GetSharedMaterial()->MainTexture(); };
  EXPECT_EQ(shown(), face->textBase);
  // back() on an empty vector is undefined, so this has to stop the test first.
  ASSERT_FALSE(face->yeux.empty());
  EXPECT_TRUE(RunUntil([&] { return shown() == face->yeux.back(); }, 600)) << "the eyes never shut";
  // This wait must follow the one for shut eyes: the face starts at rest, so on its own it would
  // succeed at once.
  EXPECT_TRUE(RunUntil([&] { return shown() == face->textBase; }, 600)) << "the face never came back to rest";
}

TEST_F(DemoControls, ThePreviewKeepsAStillFaceWhileTheCustomersFacePulls) {
  ASSERT_TRUE(world.LoadSceneNow("Demo"));
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/AcceptCustomer").ActiveInHierarchy(); }));
  auto* gm = world.ActiveScene().FindObjectOfType<salon::GameManager>().Get();
  auto face = gm->actualCustomer->GetComponentInChildren<salon::PeopleAnim>();
  // The task is started on the customer's face only; the preview has to stay unaffected.
  face->StartTask(face->VisageEnter());
  Frames(30);
  // What each figure's face decal shows.
  auto shown = [](engine::Object& figure) {
    // Gives the texture of the first renderer named "Face", or null when the figure has none.
    for (engine::Renderer* r : figure.GetComponentsInChildren<engine::Renderer>())
      if (r->GetObject().Name() == "Face") return r->GetSharedMaterial()->MainTexture();
    return std::shared_ptr<engine::Texture>();
  };
  // Rules out a null result, so a preview without a face decal is reported here.
  ASSERT_TRUE(shown(*gm->preview));
  EXPECT_EQ(shown(*gm->actualCustomer), face->visageTondeuse.back());
  EXPECT_EQ(shown(*gm->preview), face->textBase);
}

TEST_F(DemoControls, TheSalonEndMenuLoadsTheDemoAndTheDemoEndMenuLeadsBack) {
  NewVisit();
  Find("Canvas/Menu Fin").SetActive(true);
  Frames(1);
  Tap("Canvas/Menu Fin/Panel/Demo");
  // The tap only sets the scene change going, so frames must run until loading ends before the
  // active scene is read.
  FramesWhileLoading();
  ASSERT_EQ(world.ActiveScene().Name(), "Demo");
  Frames(1);
  // The menu is looked up again because the one used above belonged to the salon scene.
  Find("Canvas/Menu Fin").SetActive(true);
  Frames(1);
  Tap("Canvas/Menu Fin/Panel/Salon");
  FramesWhileLoading();
  EXPECT_EQ(world.ActiveScene().Name(), "Salon");
}

}  // namespace
