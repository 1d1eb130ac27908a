// The top-cut stage: the scoring table, the slider's zones and first sweep,
// and the slider on its own with a receiver in place of the stage.

#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Layout.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "tests/minigames/BoyVisitFixture.h"
#include "tests/minigames/DrawnGeometry.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

class TopCut : public BoyVisit {
 protected:
  // Seat a boy and start stage 2 by the messages (stage 1 skipped).
  void StartStage2() {
    SeatBoy();
    ui().CloseTransitionPanel();
    manager().EndGame1(shave(), 0);  // the shaving ends (and is disabled) before the next close
    ui().CloseTransitionPanel();
    Frames(40);
    ASSERT_TRUE(topCut().Enabled());
  }
  // Return whether the head's top hair has the pieces (by their scales) of a template.
  static bool SameShape(const engine::Object& hair, const engine::Object& model) {
    if (hair.ChildCount() != model.ChildCount()) return false;
    for (int i = 0; i < hair.ChildCount(); ++i)
      if (hair.GetChild(i).LocalScale() != model.GetChild(i).LocalScale()) return false;
    return true;
  }
};

// One line of the scoring table. The success is 2.5 per grade plus 5 for the wanted cut: grade 1
// gives 2.5 with another cut and 7.5 with the wanted one.
struct ScoreRow {
  int grade;
  bool wanted;
  float success;
  const char* word;
};

class TopCutScoring : public TopCut, public ::testing::WithParamInterface<ScoreRow> {};

TEST_P(TopCutScoring, TheGradeAndTheChoiceGiveTheSuccessWordAndModel) {
  const ScoreRow& row = GetParam();
  StartStage2();
  Manager& m = manager();
  const int good = m.customer()->goodCut();
  // Steps to the next cut in the ring 1, 2, 3, so the other cut is never the wanted one: 1 gives
  // 2, and 3 gives 1.
  const int cut = row.wanted ? good : good % 3 + 1;
  const engine::Color colour = m.Hair->GetChild(1).GetComponent<engine::Renderer>()->GetMaterial()->color;
  // A handle to the old hair is kept because m.Hair refers to the new model after the stop; the
  // old object is later expected to be inactive, not gone.
  engine::Handle<engine::Object> oldTop = m.Hair;
  ChooseCut(cut);
  EXPECT_EQ(topCut().goodChooseCut, row.wanted);
  // The cut is stored counting from 0. Its choice object is number cut % 3 + 1, so cut 1 belongs
  // to Cut2, cut 2 to Cut3 and cut 3 to Cut1.
  EXPECT_EQ(topCut().chooseHairCut, cut - 1);
  // Only the chosen choice stays.
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(Find("Canvas/SelectHairCut/Cut" + std::to_string(k)).ActiveSelf(), k == cut % 3 + 1);
  StopArrowAt(row.grade);
  Frames(2);
  EXPECT_EQ(Find("Canvas/Slider Cut Top").GetChild(1).GetComponent<engine::Text>()->text, row.word);
  // A miss takes its model from the bad set and any better grade from the finished set; within a
  // set the cut picks the entry.
  const auto models = engine::Resources::LoadAll<engine::Object>(row.grade < 1 ? "HairsBad" : "HairFinish");
  // The new hair is called HairTop whichever model it came from, so the scales of its pieces are
  // what tell the models apart.
  EXPECT_TRUE(SameShape(*m.Hair, *models[static_cast<size_t>(cut - 1)]));
  EXPECT_EQ(m.Hair->Name(), "HairTop");
  EXPECT_FALSE(oldTop->ActiveSelf());
  for (int i = 0; i < m.Hair->ChildCount(); ++i)
    EXPECT_EQ(m.Hair->GetChild(i).GetComponent<engine::Renderer>()->GetMaterial()->color, colour);
  // Further taps do nothing.
  EXPECT_FALSE(Find("Canvas/Slider Cut Top").GetComponent<engine::Button>()->Enabled());
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 400));
  // The second stage has index 1. The score is read only once the panel has opened, which is when
  // the stage has reported.
  EXPECT_FLOAT_EQ(m.scores[1], row.success);
  EXPECT_FALSE(Find("Canvas/Slider Cut Top").ActiveSelf());
  EXPECT_FALSE(Find("Canvas/SelectHairCut").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, TopCutScoring,
                         ::testing::Values(ScoreRow{2, false, 5, "PERFECT !"}, ScoreRow{2, true, 10, "PERFECT !"},
                                           ScoreRow{1, false, 2.5f, "GOOD"}, ScoreRow{1, true, 7.5f, "GOOD"},
                                           ScoreRow{0, false, 0, "HO NOOO"}, ScoreRow{0, true, 5, "HO NOOO"}),
                         [](const auto& info) {
                           // gtest needs a distinct name of letters, digits or underscores for
                           // each row, such as grade2Wanted.
                           return "grade" + std::to_string(info.param.grade) + (info.param.wanted ? "Wanted" : "Other");
                         });

TEST_F(TopCut, TheFirstSweepRunsFromTheRandomStartToTheRightEndThenCoversTheWholeBar) {
  StartStage2();
  topCut().ReadyCutTop(1);  // the panel's first activation sets the slider up
  SliderCutTop& s = slider();
  const float start = X(s.arrow->GetObject());
  EXPECT_EQ(s.target, s.width);
  EXPECT_EQ(s.min, 0);
  // The sweep's time is the part of the bar already covered, so the first sweep can begin midway:
  // on a bar 600 wide, a start at 150 gives 0.25.
  EXPECT_FLOAT_EQ(SliderCutTop::time, start / s.width);
  const float good = X(s.goodPart->GetObject());
  EXPECT_GE(good, 0);
  // The zone is placed by its left edge, so its own width is taken off to keep all of it on the
  // bar.
  EXPECT_LE(good, s.width - s.widthGood);
  EXPECT_FLOAT_EQ(s.widthGood, 3 * s.widthPerfect);
  // Up from the start, never below it, to the right end; the next sweep starts exactly there.
  float last = start;
  // min stays 0 during the sweep to the right, so its change marks the turn.
  while (s.min == 0) {
    Frames(1);
    EXPECT_GE(X(s.arrow->GetObject()), last);
    last = X(s.arrow->GetObject());
  }
  // The exact end is checked one frame after the turn, when the new sweep has set the arrow to its
  // own start.
  Frames(1);
  EXPECT_EQ(X(s.arrow->GetObject()), s.width);
  while (s.min != 0) Frames(1);
  Frames(1);
  EXPECT_EQ(X(s.arrow->GetObject()), 0);  // the whole bar, back to the left end
}

// The slider on a small interface of its own, as a scene without the top-cut stage uses it.
class LoneSlider : public ::testing::Test {
 protected:
  // Keeps each grade it is sent, in order, so a test can check the values and also that one stop
  // sends one message.
  class Receiver : public engine::Behaviour {
   public:
    static void Declare(engine::Describe<Receiver>& d) {
      // Declared under the slider's own constant, so the handler answers to the very name the
      // slider sends.
      d.Name("TopCutTestReceiver").Method(SliderCutTop::kSliderStopped, &Receiver::SliderStopped);
    }
    void SliderStopped(int grade) { grades.push_back(grade); }
    std::vector<int> grades;
  };

  // The order of creation matters: the bar is child 0 of the panel and the result text child 1,
  // where Word() reads it. The arrow field is not set here; the slider finds its arrow itself.
  LoneSlider() {
    engine::Object& canvas = engine::CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    panel = &engine::CreateObject("Panel", &canvas);
    // Kept inactive during the wiring, because the slider sets itself up at the panel's first
    // activation and needs its fields by then.
    panel->SetActive(false);
    engine::Object& bar = Element("Bar", panel, 600);
    engine::Object& arrow = Element("Arrow", &bar, 10);
    engine::Object& good = Element("Good", &bar, 90);
    Element("Perfect", &good, 30);
    Element("Result", panel, 300).AddComponent<engine::Text>();
    static_cast<void>(arrow);
    slider = &panel->AddComponent<SliderCutTop>();
    slider->goodPart = good.GetComponent<engine::Image>();
    slider->colors = {engine::Color(0, 1, 0, 1), engine::Color(1, 1, 0, 1), engine::Color(1, 0, 0, 1)};
    receiver = &engine::CreateObject("GameManager").AddComponent<Receiver>();
    slider->stopReceiver = engine::Handle<engine::Object>(receiver->GetObject());
    panel->SetActive(true);
  }
  engine::Object& Element(const std::string& name, engine::Object* parent, float width) {
    engine::Object& o = engine::CreateObject(name, parent);
    auto& rt = o.AddComponent<engine::RectTransform>();
    // With anchor and pivot both at the left edge, an x position is the distance from the parent's
    // left end to the element's left end, and sizeDelta is the plain size.
    rt.anchorMin = rt.anchorMax = {0, 0.5f};
    rt.pivot = {0, 0.5f};
    rt.sizeDelta = {width, 40};
    o.AddComponent<engine::Image>();
    return o;
  }
  void Place(float arrowX, float goodX) {
    auto arrowRect = slider->arrow->GetObject().GetComponent<engine::RectTransform>();
    auto goodRect = slider->goodPart->GetObject().GetComponent<engine::RectTransform>();
    arrowRect->SetAnchoredPosition({arrowX, arrowRect->AnchoredPosition().y});
    goodRect->SetAnchoredPosition({goodX, goodRect->AnchoredPosition().y});
  }
  std::string Word() { return panel->GetChild(1).GetComponent<engine::Text>()->text; }

  engine::World world;
  engine::Object* panel;
  SliderCutTop* slider;
  Receiver* receiver;
};

TEST_F(LoneSlider, ZoneEdgesCountAsOutsideAndTheGradeGoesToTheReceiver) {
  struct Row {
    float arrow;
    int grade;
  };
  // The good zone at 200, 90 wide; the perfect range (230, 260) is its middle third.
  const Row rows[] = {{200, 0}, {200.5f, 1}, {230, 1}, {245, 2}, {259.5f, 2}, {260, 1}, {289.5f, 1}, {290, 0}, {500, 0}};
  const std::string words[] = {"HO NOOO", "GOOD", "PERFECT !"};
  for (const Row& r : rows) {
    // Each stop clears isPlaying, so it is set again for the next row.
    slider->isPlaying = true;
    Place(r.arrow, 200);
    slider->StopArrow();
    EXPECT_FALSE(slider->isPlaying);
    EXPECT_EQ(Word(), words[r.grade]) << "arrow at " << r.arrow;
    // The colours run from best to worst, the reverse of the grades: grade 2 takes entry 0 and
    // grade 0 takes entry 2.
    EXPECT_EQ(panel->GetChild(1).GetComponent<engine::Text>()->color, slider->colors[static_cast<size_t>(2 - r.grade)]);
    ASSERT_FALSE(receiver->grades.empty());
    EXPECT_EQ(receiver->grades.back(), r.grade) << "arrow at " << r.arrow;
  }
  EXPECT_EQ(receiver->grades.size(), std::size(rows));
}

TEST_F(LoneSlider, WithNeitherAStageNorAReceiverTheStopIsAnErrorLine) {
  slider->stopReceiver = {};
  engine::LogCapture log;
  // Sent as a message, the way a scene would call it; the failure must show up as one logged error
  // and not escape to the caller.
  panel->SendMessage("StopArrow");
  EXPECT_EQ(log.ErrorCount(), 1);
}

// ---- what is drawn is what is judged ----------------------------------------------

using salon::test::Inside;
using salon::test::Overlap;

class TopCutDrawn : public TopCut, public testing::WithParamInterface<salon::test::ScreenShape> {
 protected:
  salon::test::ScreenSize screen{GetParam()};
  std::vector<std::string> cues;  // the sounds played, by name
  int listener = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e["kind"] == "sound") cues.push_back(e["name"].get<std::string>());
  });
  ~TopCutDrawn() override { engine::Events::RemoveListener(listener); }
  engine::Rect On(const std::string& path) { return engine::ScreenRect(Find("Canvas/" + path)); }
  engine::Rect Screen() const {
    return {0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  }
};

// Each cut button shows its cut's picture beside its name, the prompt above them covers none,
// the chosen one stays clear of the timing bar's panel, and a player who stops the drawn arrow
// in the drawn green gets "PERFECT !", on every phone shape.
TEST_P(TopCutDrawn, TheButtonsShowTheirCutsClearOfThePromptAndTheDrawnGreenIsPerfect) {
  StartStage2();
  Frames(30);  // the choices pop in
  const engine::Rect prompt = On("Hint Choice/Pill");
  ASSERT_TRUE(Find("Canvas/Hint Choice/Pill").ActiveInHierarchy());
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const std::string b = "SelectHairCut/Cut" + std::to_string(k);
    EXPECT_TRUE(Inside(On(b), Screen()));
    EXPECT_FALSE(Overlap(On(b), prompt));
    EXPECT_TRUE(Inside(On(b + "/Icon"), On(b)));
    EXPECT_FALSE(Overlap(On(b + "/Icon"), On(b + "/Text")));
    EXPECT_TRUE(Find("Canvas/" + b + "/Icon").GetComponent<engine::Image>()->texture) << "a picture of the cut";
  }
  const int cut = manager().customer()->goodCut();
  ChooseCut(cut);
  ASSERT_TRUE(topCut().goodChooseCut);
  Frames(2);
  const std::string chosen = "SelectHairCut/Cut" + std::to_string(cut % 3 + 1);
  ASSERT_TRUE(Find("Canvas/" + chosen).ActiveInHierarchy());
  EXPECT_FALSE(Overlap(On(chosen), On("Slider Cut Top"))) << "the chosen cut stays clear of the timing bar";

  salon::SliderCutTop& s = slider();
  bool tapped = false;
  for (int i = 0; i < 600 && !tapped; ++i) {
    Frames(1);
    const engine::Rect bar = On("Slider Cut Top/Bar"), arrow = On("Slider Cut Top/Bar/Arrow");
    const engine::Rect good = On("Slider Cut Top/Bar/Good"), perfect = On("Slider Cut Top/Bar/Good/Perfect");
    const float scale = bar.width / s.width;
    // The drawn arrow's middle and the drawn zones stand where the grade reads them.
    EXPECT_NEAR(arrow.Center().x, bar.x + X(s.arrow->GetObject()) * scale, 1);
    EXPECT_NEAR(good.x, bar.x + X(s.goodPart->GetObject()) * scale, 1);
    EXPECT_NEAR(good.width, s.widthGood * scale, 1);
    EXPECT_NEAR(perfect.x, good.x + s.widthPerfect * scale, 1);
    EXPECT_NEAR(perfect.width, s.widthPerfect * scale, 1);
    // Tap when the drawn arrow is well inside the drawn perfect zone (the tap is read a frame later).
    const float a = arrow.Center().x;
    if (a > perfect.x + 0.3f * perfect.width && a < perfect.x + 0.6f * perfect.width && s.min < s.target) {
      cues.clear();
      Tap("Canvas/Slider Cut Top/Hint");
      tapped = true;
    }
  }
  ASSERT_TRUE(tapped);
  EXPECT_EQ(topCut().resultChoose, 2);
  EXPECT_EQ(cues, (std::vector<std::string>{"tap", "hit", "snip"}));
  ASSERT_TRUE(RunUntil([&] { return !topCut().Enabled(); }, 300));
  EXPECT_EQ(manager().scores[1], 10);
}

INSTANTIATE_TEST_SUITE_P(Phones, TopCutDrawn,
                         testing::Values(salon::test::ScreenShape{540, 960}, salon::test::ScreenShape{720, 1560},
                                         salon::test::ScreenShape{1080, 2400}, salon::test::ScreenShape{1080, 2520},
                                         salon::test::ScreenShape{1920, 1080}),
                         [](const auto& info) { return salon::test::ShapeName(info.param); });

}  // namespace
