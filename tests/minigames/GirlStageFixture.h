#pragma once
// A girl's visit in the game's own salon content: seated with the first
// transition panel open, her stage components on the visit controller's
// object, and a finger that presses, drags and taps through the input path.

#include <string>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "minigames/axe/Axe.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/brushing/Brush.h"
#include "minigames/slingshot/LancePierre.h"
#include "tests/support/SalonFixture.h"

namespace salon::test {

class GirlStage : public SalonFixture {
 protected:
  engine::InputSystem& pointer() { return world.Service<engine::InputSystem>(); }
  salon::Brush& brush() { return *manager().GetComponent<salon::Brush>(); }
  salon::CutAxe& cutAxe() { return *manager().GetComponent<salon::CutAxe>(); }
  salon::LancePierre& lancePierre() { return *manager().GetComponent<salon::LancePierre>(); }
  engine::Camera& camera() { return *engine::Camera::Main(); }
  bool PanelOpen() { return Find("Canvas/Transition").ActiveSelf(); }

  // A new visit (a girl: the store is empty), accepted, seated, the first panel
  // open and the camera settled in the brushing pose.
  void SeatGirl(bool skipBrushing = false) {
    engine::PlayerPrefs::SetInt(salon::Manager::kGenderKey, 0);  // the next customer is a girl
    ASSERT_TRUE(world.LoadSceneNow("Salon"));
    manager().skipBrushing = skipBrushing;
    Frames(1);
    ASSERT_EQ(manager().customer()->gender(), salon::Customer::Gender::girl);
    ToPreview();
    Tap("Canvas/AcceptCustomer/Yes");
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }));
    Frames(100);  // the camera move
  }
  void ClosePanel(int settleFrames = 0) {
    Tap("Canvas/Transition/Close");
    Frames(settleFrames);
  }
  // Return an object's position on the screen (pixels) and its depth (z).
  engine::Vec3 OnScreen(const engine::Object& o) { return camera().WorldToScreenPoint(o.Position()); }

  // Drag the finger so that the brush's goal point passes over every tuft, a
  // few frames on each; return whether every tuft went.
  bool BrushAway(engine::Object& hair, int framesEach = 3) {
    for (int guard = 0; guard < 200 && hair.ChildCount() > 0; ++guard) {
      engine::Vec3 s = OnScreen(hair.GetChild(0));
      const engine::Vec2 finger{s.x - salon::Brush::GoalOffsetPixels(), s.y};
      if (!engine::Input::GetMouseButton(0)) pointer().PressAt(finger);
      else pointer().MoveTo(finger);
      Frames(framesEach);
    }
    if (engine::Input::GetMouseButton(0)) pointer().Release();
    Frames(1);
    return hair.ChildCount() == 0;
  }

  // Return the axe's trigger volume.
  engine::Collider& AxeVolume() { return *cutAxe().axe->GetComponent<engine::Collider>(); }
  // Tap when the axe's volume is over the middle of segment `k` (0 to 5) of
  // the current strand; return whether it came there.
  bool TapOverSegment(int k, int limit = 1200) {
    salon::CutAxe& game = cutAxe();
    engine::Object& seg = *game.hairArray.at(static_cast<size_t>(game.index)).at(static_cast<size_t>(k));
    for (int i = 0; i < limit; ++i) {
      if (game.canMove) {
        // The tap is read in the next frame, after one more step of the sweep.
        const float step = salon::CutAxe::kSweepSpeed * static_cast<float>(kDt) * (game.toRight ? 1.f : -1.f);
        const float x = AxeVolume().WorldBounds().center.x + step;
        const float c = seg.Position().x;
        if (std::abs(x - c) < 0.15f) {
          pointer().TapAt({270, 300});
          Frames(2);
          return true;
        }
      }
      Frames(1);
    }
    return false;
  }
  // Run until the current cut is over (the axe back and sweeping, or the stage ended).
  bool CutDone(int strandsCut) {
    return RunUntil([&] { return cutAxe().index == strandsCut && (cutAxe().canMove || !cutAxe().Enabled()); }, 600);
  }
};

}  // namespace salon::test
