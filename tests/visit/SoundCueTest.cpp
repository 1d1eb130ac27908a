// The visit's sound cues, in the small fixture salon: the door in the intro,
// the pop of each panel as it appears, the tap of the answer and the end
// menu's jingle by the visit's results.

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "tests/support/SalonFixture.h"

using namespace salon;
using salon::test::SmallSalonFixture;

namespace {

class SoundCues : public SmallSalonFixture {
 protected:
  std::vector<std::string> cues;
  int listener = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e["kind"] == "sound") cues.push_back(e["name"]);
  });
  ~SoundCues() override { engine::Events::RemoveListener(listener); }
};

using Cues = std::vector<std::string>;

}  // namespace

TEST_F(SoundCues, TheArrivalSoundsTheDoorThePopOfTheAnswersTheTapAndThePopOfThePlan) {
  NewVisit();
  ToPreview();
  EXPECT_EQ(cues, (Cues{"door", "pop"}));
  Tap("Canvas/AcceptCustomer/Yes");
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Transition").ActiveSelf(); }));
  EXPECT_EQ(cues, (Cues{"door", "pop", "tap", "pop"}));
}

TEST_F(SoundCues, APanelPopsWhenItAppearsNotWhenItIsShownAgain) {
  NewVisit();
  ui().SelectHairCut(true, -1, true);
  ui().SelectHairCut(true, 2, true);  // the choice made: still shown
  ui().Coloring(true);
  ui().Coloring(false);
  ui().LancePierre(true, false);
  EXPECT_EQ(cues, (Cues{"pop", "pop", "pop"}));
}

TEST_F(SoundCues, TheEndMenuSoundsSuccessFromAnAverageOfThreeQuarters) {
  const struct {
    std::vector<float> scores;
    const char* jingle;
  } cases[] = {
      {{10, 10, 10}, "success"}, {{10, 7.5f, 5}, "success"}, {{10, 5, 5}, "fail"}, {{10, 5, 0}, "fail"}, {{0, 0, 0}, "fail"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jingle);
    NewVisit();
    cues.clear();
    ui().MenuFin(c.scores, {"Brushing", "Cutting", "Accessory"});
    EXPECT_EQ(cues, (Cues{c.jingle}));
  }
}
