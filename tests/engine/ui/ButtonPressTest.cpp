// How a touch shows on a button: drawn tinted and a little smaller while
// held, a small bounce after the release, then at rest; the rectangle that
// takes taps never moves.

#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/UiDraw.h"
#include "tests/support/UiScene.h"

using namespace engine;
using salon::test::Middle;
using salon::test::UiScene;

namespace {

// Return the drawn item of `o`'s image or text (the first one).
UiDrawItem DrawnOf(UiScene& ui, const Object& o) {
  // The items are searched in draw order, and the match is returned as a copy, so an item read at
  // rest can still be compared after later frames.
  for (const auto& c : CollectInterfaceDraw(ui.world.ActiveScene()))
    for (const auto& it : c.items)
      if (it.object == &o) return it;
  // Record the failure without stopping the test; the caller then compares against an empty item.
  ADD_FAILURE() << o.Name() << " is not drawn";
  return {};
}

TEST(ButtonPress, AHeldButtonAndItsLabelAreTintedAndSmallerThenBounceBackToRest) {
  UiScene ui;
  Button& b = ui.AddButton("Go", {0, 0}, {400, 200});
  b.GetObject().AddComponent<Image>().color = Color(0.4f, 0.8f, 0.6f);
  Object& label = ui.Element("Label", {0, 0}, {400, 200}, &b.GetObject());
  label.AddComponent<Text>().text = "Go";
  label.GetComponent<Text>()->fontSize = 40;
  // The resting look is read before the press, since the later checks compare against it.
  const UiDrawItem rest = DrawnOf(ui, b.GetObject());
  const UiDrawItem restLabel = DrawnOf(ui, label);
  const Rect laidOut = ScreenRect(b.GetObject());

  ui.Pointer().PressAt(Middle());
  // The press look gets ten frames to take effect.
  for (int i = 0; i < 10; ++i) ui.Frame();
  EXPECT_TRUE(b.Held());
  const UiDrawItem held = DrawnOf(ui, b.GetObject());
  // The tint multiplies each channel of the image's own colour: 0.4 becomes 0.288, 0.8 becomes
  // 0.576 and 0.6 becomes 0.432.
  EXPECT_EQ(held.color, Color(0.4f * 0.72f, 0.8f * 0.72f, 0.6f * 0.72f)) << "pressedColor multiplied in";
  EXPECT_LT(held.screen.width, rest.screen.width);
  EXPECT_NEAR(held.screen.x + held.screen.width / 2, rest.screen.x + rest.screen.width / 2, 1e-3) << "about its centre";
  const UiDrawItem heldLabel = DrawnOf(ui, label);
  EXPECT_LT(heldLabel.fontPixels, restLabel.fontPixels);
  // Label and button share a centre and a size, so a shrink passed down the parent chain must give
  // them the same rectangle.
  EXPECT_EQ(heldLabel.screen, held.screen) << "the label goes with the button";
  EXPECT_EQ(ScreenRect(b.GetObject()), laidOut) << "taps still meet the laid-out rectangle";

  ui.Pointer().Release();
  float widest = 0;
  for (int i = 0; i < 8; ++i) {
    ui.Frame();
    // Keep the largest width of the eight frames, so the test does not depend on which frame the
    // bounce peaks in.
    widest = std::max(widest, DrawnOf(ui, b.GetObject()).screen.width);
  }
  EXPECT_GT(widest, rest.screen.width) << "the release springs out past its size";
  EXPECT_EQ(ui.probe.calls.size(), 1u);
  for (int i = 0; i < 30; ++i) ui.Frame();
  const UiDrawItem after = DrawnOf(ui, b.GetObject());
  EXPECT_EQ(after.screen, rest.screen);
  EXPECT_EQ(after.color, rest.color);
}

TEST(ButtonPress, APressThatSlidesOffStillLetsGoOfTheLookOnRelease) {
  UiScene ui;
  Button& b = ui.AddButton("Go", {0, 0}, {400, 200});
  b.GetObject().AddComponent<Image>();
  // The button covers 200x100 pixels around the middle, x from 170 to 370, so the release at (5,
  // 5) is well outside it.
  ui.Tap(Middle(), {5, 5});
  EXPECT_FALSE(b.Held());
  EXPECT_TRUE(ui.probe.calls.empty());
  for (int i = 0; i < 30; ++i) ui.Frame();
  // The image's colour was not set here, so white means that no tint is left over.
  EXPECT_EQ(DrawnOf(ui, b.GetObject()).color, Color::White());
}

}  // namespace
