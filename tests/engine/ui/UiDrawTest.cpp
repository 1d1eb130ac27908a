// What a front end draws: each canvas's images and texts in draw order with
// their screen rectangles, colours, fill amounts and texts.

#include <gtest/gtest.h>

#include "engine/ui/UiDraw.h"
#include "tests/support/UiScene.h"

using namespace engine;
using salon::test::UiScene;

TEST(InterfaceDraw, ListsVisibleImagesAndTextsInDrawOrder) {
  UiScene ui;
  Object& bar = ui.Element("Bar", {0, 0}, {400, 40});
  Image& back = bar.AddComponent<Image>();
  back.color = Color(0.2f, 0.2f, 0.2f);
  Image& fill = ui.Element("Fill", {0, 0}, {400, 40}, &bar).AddComponent<Image>();
  fill.filled = true;
  fill.SetFillAmount(0.25f);
  fill.texture = std::make_shared<engine::Texture>("bar", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  Text& label = ui.Element("Label", {0, 100}, {400, 80}).AddComponent<Text>();
  label.text = "42%";
  label.fontSize = 40;
  label.GetObject().SetLocalScale({1, 1.5f, 1});
  ui.Element("Hidden", {0, 0}, {10, 10}).AddComponent<Image>();
  // Hidden is the canvas's last child at this moment, so this line must come before Off is added.
  ui.canvas.GetChild(ui.canvas.ChildCount() - 1).SetActive(false);
  // Here the object stays active and only its Text is disabled, the other way to be left out.
  ui.Element("Off", {0, 0}, {10, 10}).AddComponent<Text>().SetEnabled(false);

  auto canvases = CollectInterfaceDraw(ui.world.ActiveScene());
  ASSERT_EQ(canvases.size(), 1u);
  EXPECT_FLOAT_EQ(canvases[0].scale, 0.5f);
  const auto& items = canvases[0].items;
  // Bar, its child Fill, then the later sibling Label; Hidden and Off are missing.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].object, &bar);
  EXPECT_EQ(items[0].color, Color(0.2f, 0.2f, 0.2f));
  // 400x40 units at scale 0.5 are 200x20 pixels around (270, 480), so the corner is (170, 470).
  EXPECT_EQ(items[0].screen, (Rect{170, 470, 200, 20}));
  EXPECT_EQ(items[1].texture, fill.texture);
  EXPECT_TRUE(items[1].filled);
  EXPECT_FLOAT_EQ(items[1].fillAmount, 0.25f);
  // A quarter of the 200 pixel width is left, measured from the left edge.
  EXPECT_EQ(items[1].Visible(), (Rect{170, 470, 50, 20}));
  EXPECT_EQ(items[2].kind, UiDrawItem::Kind::Text);
  EXPECT_EQ(items[2].text, "42%");
  EXPECT_FLOAT_EQ(items[2].fontPixels, 30);  // 40 units, canvas scale 0.5, scaled 1.5 tall
  // The centre is 100 units up, at y 530. The height is 40 x 0.5 x 1.5 = 60, which puts the lower
  // edge at 500.
  EXPECT_EQ(items[2].screen, (Rect{170, 500, 200, 60}));
}
