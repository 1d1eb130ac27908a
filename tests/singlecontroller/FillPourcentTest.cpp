// The single-controller salon's score bars: percentages from each stage's
// outcome, the count-up of each bar, the reset, on a small canvas made here.

#include <gtest/gtest.h>

#include <string>

#include "engine/reflect/TypeInfo.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "singlecontroller/fill_pourcent.h"

namespace {

using engine::LogLevel;
using salon::fill_pourcent;

// Checks how stage outcomes become percentages and how a percentage is counted up on its bar. The
// Count operations store a score and log what came in; a separate Fill task then raises the image
// and the text one percent per step, reading the score afresh each time. The tests therefore set
// scores, start a task and advance the world frame by frame. The frame length matters: at 60
// frames a second a task takes one step per frame, which lets a number of frames stand for a
// percentage.
constexpr double kFrame = 1.0 / 60;

// A canvas with three bar images and three percentage texts, wired into the
// score bars component on the canvas object.
class FillPourcent : public ::testing::Test {
 protected:
  // The world owns the canvas and the component, so the two plain pointers below hold only while
  // it lives.
  engine::World world;
  engine::Object* canvas = nullptr;
  fill_pourcent* bars = nullptr;

  void SetUp() override {
    engine::RegisterTypes<fill_pourcent>();
    canvas = &world.ActiveScene().CreateObject("Menu Fin");
    canvas->AddComponent<engine::Canvas>();
    bars = &canvas->AddComponent<fill_pourcent>();
    // Both lists are filled in the order of the bars, so bar n sits at index n - 1.
    for (int i = 0; i < 3; ++i) {
      auto& bar = world.ActiveScene().CreateObject("Bar" + std::to_string(i + 1), canvas).AddComponent<engine::Image>();
      bar.filled = true;
      bars->remplissage.emplace_back(bar);
      auto& text = world.ActiveScene().CreateObject("Percent" + std::to_string(i + 1), canvas).AddComponent<engine::Text>();
      // A text no task would write, so the first "0%" is seen to come from the count-up.
      text.text = "?";
      bars->pourcentage.emplace_back(text);
    }
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  float Fill(int bar) { return bars->remplissage[bar - 1]->FillAmount(); }
  std::string Percent(int bar) { return bars->pourcentage[bar - 1]->text; }
  // Returns a reference so that a test can set the score through it.
  int& Score(int bar) { return bar == 1 ? bars->score1 : bar == 2 ? bars->score2 : bars->score3; }
  // Starts the task directly to get its handle, for the tests that ask when the count-up ends.
  engine::TaskHandle Start(int bar) {
    return bars->StartTask(bar == 1 ? bars->Fill1() : bar == 2 ? bars->Fill2() : bars->Fill3());
  }
  // A node with n children, as the side-hair group with n strands left.
  engine::Object& HairCote(int n) {
    engine::Object& group = world.ActiveScene().CreateObject("HairCote");
    for (int i = 0; i < n; ++i) world.ActiveScene().CreateObject("strand", &group);
    return group;
  }
};

TEST_F(FillPourcent, ShavingScoreFollowsTheStrandsLeftWithOneDebugLine) {
  struct Case {
    int strands;
    int score;
  };
  // The cases sit on both sides of each limit. A limit belongs to the lower score: 9 strands still
  // give 100 but 10 give 80, and from 300 on the score is 0.
  for (Case c : {Case{0, 100}, Case{9, 100}, Case{10, 80}, Case{49, 80}, Case{50, 70}, Case{99, 70}, Case{100, 60},
                 Case{199, 60}, Case{200, 50}, Case{299, 50}, Case{300, 0}, Case{301, 0}}) {
    SCOPED_TRACE("strands " + std::to_string(c.strands));
    engine::Object& group = HairCote(c.strands);
    engine::LogCapture log;
    bars->CountEtape1(group);
    EXPECT_EQ(bars->score1, c.score);
    EXPECT_EQ(log.Texts(LogLevel::Debug), std::vector<std::string>{"cheveux restant : " + std::to_string(c.strands)});
    EXPECT_EQ(log.ErrorCount(), 0);
  }
}

TEST_F(FillPourcent, TopCutScoreAddsTheChoiceAndTheTimingWithTwoDebugLines) {
  struct Case {
    bool goodChose;
    int reussite;
    int score;
    const char* choice;
  };
  // The right choice is worth 50 and each timing grade 25, so a right choice with grade 1 gives 50
  // + 25 = 75.
  for (Case c : {Case{true, 2, 100, "True"}, Case{true, 1, 75, "True"}, Case{true, 0, 50, "True"},
                 Case{false, 2, 50, "False"}, Case{false, 1, 25, "False"}, Case{false, 0, 0, "False"}}) {
    SCOPED_TRACE(std::string(c.choice) + " " + std::to_string(c.reussite));
    engine::LogCapture log;
    bars->CountEtape2(c.goodChose, c.reussite);
    EXPECT_EQ(bars->score2, c.score);
    EXPECT_EQ(log.Texts(LogLevel::Debug), (std::vector<std::string>{std::string("bonne coupe : ") + c.choice,
                                                                     "réussie : " + std::to_string(c.reussite)}));
  }
}

TEST_F(FillPourcent, ATimingResultOutsideMissToPerfectStillGivesAPercentage) {
  // Beyond perfect counts as perfect, below a miss as a miss: the bar never
  // runs past full nor starts below empty. The log reports what came in.
  engine::LogCapture log;
  // Held at grade 2, the 3 gives 50 + 50 = 100 and not 125; the -1 below is held at 0 and gives 0
  // and not -25.
  bars->CountEtape2(true, 3);
  EXPECT_EQ(bars->score2, 100);
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "réussie : 3"));
  bars->CountEtape2(false, -1);
  EXPECT_EQ(bars->score2, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Debug, "réussie : -1"));
}

TEST_F(FillPourcent, ColouringScoreIsAllOrNothingWithOneDebugLine) {
  engine::LogCapture log;
  bars->CountEtape3(true);
  EXPECT_EQ(bars->score3, 100);
  bars->CountEtape3(false);
  EXPECT_EQ(bars->score3, 0);
  EXPECT_EQ(log.Texts(LogLevel::Debug), (std::vector<std::string>{"good color : True", "good color : False"}));
}

TEST_F(FillPourcent, ACountUpTakesOneStepPerPercentAndEndsAtTheScore) {
  struct Case {
    int bar;
    int score;
  };
  // A score of 0 still has one step, which shows 0%. Bar 1 comes twice so that its second count-up
  // must begin from 0 again.
  for (Case c : {Case{1, 0}, Case{2, 75}, Case{3, 100}, Case{1, 60}}) {
    SCOPED_TRACE("bar " + std::to_string(c.bar) + " score " + std::to_string(c.score));
    Score(c.bar) = c.score;
    engine::TaskHandle task = Start(c.bar);
    // The first step runs at once, then one step per frame at 60 fps.
    for (int j = 0; j <= c.score; ++j) {
      // On pass j the task has taken j + 1 steps and shows j. For a score of 75 the passes show 0
      // to 75, and the frame at the end of the last pass is the one in which the task ends.
      ASSERT_TRUE(task.Running()) << "step " << j;
      EXPECT_FLOAT_EQ(Fill(c.bar), j / 100.0f);
      ASSERT_EQ(Percent(c.bar), std::to_string(j) + "%");
      Frames(1);
    }
    // Step s + 2 finds the counter past the score and ends: s + 1 steps in all.
    EXPECT_TRUE(task.Ended());
    EXPECT_FALSE(task.Failed());
    EXPECT_FLOAT_EQ(Fill(c.bar), c.score / 100.0f);
    EXPECT_EQ(Percent(c.bar), std::to_string(c.score) + "%");
    Frames(3);
    EXPECT_EQ(Percent(c.bar), std::to_string(c.score) + "%");
  }
}

TEST_F(FillPourcent, TheSceneStartsEachBarByNameAndTheBarsRunSideBySide) {
  bars->score1 = 80;
  bars->score2 = 25;
  bars->score3 = 100;
  for (const char* op : {"StartFill1", "StartFill2", "StartFill3"}) canvas->SendMessage(op);
  // The step that shows 0% runs within the call, so ten frames later each bar stands at 10%.
  Frames(10);
  for (int bar = 1; bar <= 3; ++bar) EXPECT_EQ(Percent(bar), "10%");
  // That makes 110 frames in all, more than the 101 a score of 100 needs to finish.
  Frames(100);
  EXPECT_EQ(Percent(1), "80%");
  EXPECT_EQ(Percent(2), "25%");
  EXPECT_EQ(Percent(3), "100%");
  EXPECT_EQ(Fill(3), 1.0f);
}

TEST_F(FillPourcent, AScoreChangedDuringTheCountUpMovesItsEnd) {
  bars->score1 = 20;
  engine::TaskHandle raised = Start(1);
  Frames(10);
  bars->score1 = 40;
  // Ten frames and thirty more reach 40%, the raised score. The task is still running because it
  // finds its end only at the next step.
  Frames(30);
  EXPECT_EQ(Percent(1), "40%");
  EXPECT_TRUE(raised.Running());
  Frames(1);
  EXPECT_TRUE(raised.Ended());

  // Lowered below the counter, it ends at its next step where it stands.
  bars->score2 = 50;
  engine::TaskHandle lowered = Start(2);
  Frames(10);
  bars->score2 = 5;
  // The next step would be 11, already past 5, so the task ends without writing. The bar keeps its
  // 10% and does not fall back to the new score.
  Frames(1);
  EXPECT_TRUE(lowered.Ended());
  EXPECT_EQ(Percent(2), "10%");
}

TEST_F(FillPourcent, RestartEmptiesTheBarsKeepsTheScoresAndCountsUpAgain) {
  bars->score1 = 30;
  bars->score2 = 50;
  bars->score3 = 100;
  bars->StartFill1();
  // Thirty frames reach 30% and the 31st ends the task, so no count-up is left to overwrite the
  // reset.
  Frames(31);
  canvas->SendMessage("Restart");
  for (int bar = 1; bar <= 3; ++bar) {
    EXPECT_EQ(Fill(bar), 0.0f);
    EXPECT_EQ(Percent(bar), "0%");
  }
  EXPECT_EQ(bars->score1, 30);
  EXPECT_EQ(bars->score2, 50);
  EXPECT_EQ(bars->score3, 100);
  bars->StartFill1();
  Frames(31);
  EXPECT_EQ(Percent(1), "30%");
  EXPECT_FLOAT_EQ(Fill(1), 0.30f);
}

TEST_F(FillPourcent, RestartDuringACountUpHoldsOnlyUntilItsNextStep) {
  bars->score1 = 50;
  bars->StartFill1();
  Frames(20);
  // The reset writes the bars, but the counter lives in the running task: it stood at 20, so the
  // next frame shows 21%.
  bars->Restart();
  EXPECT_EQ(Percent(1), "0%");
  Frames(1);
  EXPECT_EQ(Percent(1), "21%");
}

TEST_F(FillPourcent, DeactivatingTheMenuStopsTheCountUp) {
  bars->score1 = 50;
  engine::TaskHandle task = Start(1);
  Frames(5);
  canvas->SetActive(false);
  Frames(10);
  EXPECT_TRUE(task.Ended());
  EXPECT_EQ(Percent(1), "5%");
}

TEST_F(FillPourcent, ShortOrBrokenWiringIsAnErrorLineNotACrash) {
  // Bar 3 uses index 2, which lists of two entries no longer have. Called by message, the failure
  // ends as a log line.
  bars->remplissage.resize(2);
  bars->pourcentage.resize(2);
  bars->score3 = 40;
  {
    engine::LogCapture log;
    canvas->SendMessage("StartFill3");
    Frames(2);
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "remplissage has no element 2"));
  }
  {
    // A bar whose image is gone stops the reset at that bar.
    engine::LogCapture log;
    // The object is destroyed within the following frame, hence the frame before the reset.
    world.ActiveScene().Destroy(bars->remplissage[1]->GetObject());
    Frames(1);
    canvas->SendMessage("Restart");
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(Fill(1), 0.0f);
  }
  // A missing side-hair group is an engine error to the caller, with no score or line.
  engine::LogCapture log;
  // A value other than 0 shows that the score is left alone: the group has to be read before
  // anything is stored or logged.
  bars->score1 = 70;
  EXPECT_THROW(bars->CountEtape1(engine::Handle<engine::Object>()), engine::NullReferenceError);
  EXPECT_EQ(bars->score1, 70);
  EXPECT_TRUE(log.Texts(LogLevel::Debug).empty());
}

TEST_F(FillPourcent, DeclaresItsFieldsAndTheOperationsTheSceneBinds) {
  // These names are the ones a scene refers to, so renaming a field or operation without its
  // scenes would break the link.
  const engine::TypeInfo* type = engine::TypeRegistry::Find("fill_pourcent");
  ASSERT_NE(type, nullptr);
  for (const char* f : {"score1", "score2", "score3", "pourcentage", "remplissage"})
    EXPECT_NE(type->FindField(f), nullptr) << f;
  for (const char* m : {"StartFill1", "StartFill2", "StartFill3", "Restart"}) EXPECT_NE(type->FindMethod(m), nullptr) << m;
  // The bars need no per-frame update, since the count-ups run as tasks.
  EXPECT_FALSE(type->hasUpdate);
}

}  // namespace
