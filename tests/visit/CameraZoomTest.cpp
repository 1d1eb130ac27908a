// The main camera's field of view through whole visits: a boy's visit never
// changes it; a girl's is 60 from the end of brushing through the axe stage and
// 74 from the end of the axe stage on. The camera moves frame the customer by
// their placement alone, so nothing else touches it, frame by frame.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/Session.h"
#include "engine/render/Camera.h"
#include "engine/world/World.h"
#include "minigames/axe/CutAxe.h"
#include "visit/Manager.h"

namespace {

struct Seen {
  float start = 0;                 // the field of view when the visit starts
  std::map<float, int> brushing;   // field of view -> frames, brushing stage and before
  std::map<float, int> axe;        // during the axe stage
  std::map<float, int> after;      // from the end of the axe stage on
  std::map<float, int> all;        // every frame of the visit
  bool ended = false;
};

Seen PlayVisit(int storedGender) {
  salon::app::SessionOptions o;
  o.seed = 3;
  o.autoplay = true;
  o.skill = salon::app::Skill::Perfect;
  o.prefsInMemory = true;
  o.drawn = false;
  o.startPrefs = std::map<std::string, int>{{"gender", storedGender}};
  std::string error;
  auto session = salon::app::Session::Open(o, error);
  EXPECT_TRUE(session) << error;
  Seen s;
  if (!session) return s;
  bool started = false, axeStarted = false, axeEnded = false;
  for (int i = 0; i < 120 * 60 && !session->BotDone(); ++i) {
    session->Frame(1.0 / 60);
    auto manager = session->World().ActiveScene().FindObjectOfType<salon::Manager>();
    auto camera = engine::Camera::Main();
    if (!manager || !camera) continue;
    const float fov = camera->fieldOfView;
    if (!started) {
      started = true;
      s.start = fov;
    }
    salon::CutAxe* axe = manager->GetObject().template GetComponent<salon::CutAxe>().Get();
    if (axe && axe->Enabled()) axeStarted = true;
    if (axeStarted && axe && !axe->Enabled()) axeEnded = true;
    ++s.all[fov];
    ++(axeEnded ? s.after : axeStarted ? s.axe : s.brushing)[fov];
  }
  s.ended = session->BotDone();
  return s;
}

TEST(CameraZoom, ABoysVisitNeverChangesTheFieldOfView) {
  const Seen s = PlayVisit(1);  // a stored girl: a boy comes next
  ASSERT_TRUE(s.ended);
  ASSERT_EQ(s.all.size(), 1u) << "one field of view from arrival to the filled end menu";
  EXPECT_FLOAT_EQ(s.all.begin()->first, s.start);
  EXPECT_TRUE(s.axe.empty()) << "a boy has no axe stage";
}

TEST(CameraZoom, AGirlsVisitChangesItOnlyAtTheAxeToSixtyAndAfterItToSeventyFour) {
  const Seen s = PlayVisit(0);  // a stored boy: a girl comes next
  ASSERT_TRUE(s.ended);
  ASSERT_EQ(s.brushing.size(), 1u) << "arrival and brushing keep the salon's camera";
  EXPECT_FLOAT_EQ(s.brushing.begin()->first, s.start);
  ASSERT_EQ(s.axe.size(), 1u);
  EXPECT_FLOAT_EQ(s.axe.begin()->first, 60);
  ASSERT_EQ(s.after.size(), 1u) << "the slingshot and the end menu";
  EXPECT_FLOAT_EQ(s.after.begin()->first, 74);
  EXPECT_GT(s.after.begin()->second, 60) << "seen for more than a second";
}

}  // namespace
