#pragma once
// A boy's visit in the game's own salon content, driven as a finger would:
// taps at interface rectangles, presses and holds at the customer's head.

#include <string>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "minigames/coloring/Coloring.h"
#include "minigames/shave/ShaveTopDown.h"
#include "minigames/topcut/ChooseGoodTopCut.h"
#include "minigames/topcut/SliderCutTop.h"
#include "tests/support/SalonFixture.h"

namespace salon::test {

using salon::test::SalonFixture;
using salon::test::kDt;

class BoyVisit : public SalonFixture {
 protected:
  engine::InputSystem& pointer() { return world.Service<engine::InputSystem>(); }
  salon::ShaveTopDown& shave() { return *manager().GetComponent<salon::ShaveTopDown>(); }
  salon::ChooseGoodTopCut& topCut() { return *manager().GetComponent<salon::ChooseGoodTopCut>(); }
  salon::Coloring& coloring() { return *manager().GetComponent<salon::Coloring>(); }
  salon::SliderCutTop& slider() { return *Find("Canvas/Slider Cut Top").GetComponent<salon::SliderCutTop>(); }

  // A new visit with a boy (forceMale), run to the first open transition panel.
  void SeatBoy() {
    ASSERT_TRUE(world.LoadSceneNow("Salon"));
    manager().forceMale = true;
    Frames(1);
    ToPreview();
    Tap("Canvas/AcceptCustomer/Yes");
    ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Transition").ActiveSelf(); }));
  }
  // Seat a boy and start stage 3 by the messages (stages 1 and 2 reported at once with 0, so
  // their reactions make no sparkles), then let `settleFrames` frames pass.
  void StartColouring(int settleFrames = 2) {
    SeatBoy();
    manager().EndGame1(shave(), 0);
    ui().CloseTransitionPanel();
    ui().CloseTransitionPanel();
    manager().EndGame2(topCut(), 0);
    ui().CloseTransitionPanel();
    Frames(settleFrames);
  }
  // Close the transition panel with its button; then let the camera settle.
  void ClosePanel(int settleFrames = 0) {
    Tap("Canvas/Transition/Close");
    Frames(settleFrames);
  }
  // Return the screen position of the customer's head.
  engine::Vec2 HeadOnScreen() {
    engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(manager().HairRepository->Position());
    return {p.x, p.y};
  }
  int SideHairLeft() { return manager().hairSide->ChildCount(); }
  // Return the anchored x of an interface element.
  float X(engine::Object& o) { return o.GetComponent<engine::RectTransform>()->AnchoredPosition().x; }

  // Tap the choice panel's button that shows cut `cut` (1 to 3); choice k shows cut k + 2 (mod 3).
  void ChooseCut(int cut) { Tap("Canvas/SelectHairCut/Cut" + std::to_string(cut % 3 + 1)); }
  // Tap the slider so that the arrow stops where `wanted` (a grade) is given.
  void StopArrowAt(int wanted, int limit = 1200) {
    salon::SliderCutTop& s = slider();
    for (int i = 0; i < limit; ++i) {
      // The click lands one arrow step after this frame: predict it.
      const float step = (s.target - s.min) * s.velocity * static_cast<float>(kDt);
      const float next = X(s.arrow->GetObject()) + step;
      const float g = X(s.goodPart->GetObject());
      if (s.Grade(next, g) == wanted && s.Grade(next - step / 4, g) == wanted && s.Grade(next + step / 4, g) == wanted &&
          s.time + s.velocity * kDt * 2 < 1) {
        Tap("Canvas/Slider Cut Top/Hint");
        return;
      }
      Frames(1);
    }
    FAIL() << "the arrow never reached grade " << wanted;
  }
  // Tap bottle i (0 to 2) of the colour panel.
  void TapBottle(int i) { Tap("Canvas/SelectHairColor/Bottle" + std::to_string(i + 1)); }
  bool PanelOpen() { return Find("Canvas/Transition").ActiveSelf(); }

  // Shave as a player would: tap the customer to start, then hold until the clipper reaches
  // the end of the head and let go until it is back at rest, until the chair has turned.
  void ShaveByHand(int limit = 3000) {
    pointer().TapAt(HeadOnScreen());
    Frames(3);
    for (int i = 0; i < limit && shave().shaving; ++i) {
      const bool held = engine::Input::GetMouseButton(0);
      if (!held && shave().ShavePosOK) pointer().PressAt(HeadOnScreen());
      else if (held && shave().endHeadShave) pointer().Release();
      Frames(1);
    }
    if (engine::Input::GetMouseButton(0)) pointer().Release();
  }
};

}  // namespace salon::test
