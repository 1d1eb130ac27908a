// Interface layout: the canvas scale from the reference resolution to the
// screen, anchors, pivots, stretching, the parent chain and scaling.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/Layout.h"
#include "tests/support/UiScene.h"

using namespace engine;
using salon::test::UiScene;

namespace {

void ExpectRect(const Rect& r, Rect want, const std::string& what) {
  EXPECT_NEAR(r.x, want.x, 1e-3) << what;
  EXPECT_NEAR(r.y, want.y, 1e-3) << what;
  EXPECT_NEAR(r.width, want.width, 1e-3) << what;
  EXPECT_NEAR(r.height, want.height, 1e-3) << what;
}

// An element placed from the bottom-left corner of its parent.
Object& Cornered(UiScene& ui, const std::string& name, Vec2 pos, Vec2 size, Object* parent = nullptr) {
  Object& o = ui.Element(name, pos, size, parent);
  auto rt = o.GetComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
  return o;
}

}  // namespace

TEST(CanvasScale, MapsAReferenceResolutionRectangleToTheScreen) {
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {540, 960, 0, 0.5f},            // the reference shape, half size
      {1080, 1920, 0.7f, 1},          // the reference itself
      {720, 1920, 0, 720.0f / 1080},  // narrower: matching the width shrinks
      {720, 1920, 1, 1},              // matching the height keeps the size
      {720, 1920, 0.5f, std::sqrt(720.0f / 1080)},
  };
  for (const Case& c : cases) {
    UiScene ui;
    ui.world.MutableSettings().screenWidth = c.w;
    ui.world.MutableSettings().screenHeight = c.h;
    ui.canvas.GetComponent<Canvas>()->matchWidthOrHeight = c.match;
    Object& box = Cornered(ui, "Box", {100, 200}, {300, 400});
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
    EXPECT_NEAR(ui.canvas.GetComponent<Canvas>()->ScaleFactor(), c.scale, 1e-5) << what;
    ExpectRect(ScreenRect(box), {100 * c.scale, 200 * c.scale, 300 * c.scale, 400 * c.scale}, what);
    // The canvas covers the whole screen whatever the scale.
    ExpectRect(ScreenRect(ui.canvas), {0, 0, float(c.w), float(c.h)}, what + " canvas");
  }
}

TEST(CanvasScale, TheViewerScreenSizeOverridesTheProjectSetting) {
  UiScene ui;
  Object& box = ui.Element("Box", {0, 0}, {200, 100});
  Screen::SetSize(1080, 1920);
  ExpectRect(ScreenRect(box), {440, 910, 200, 100}, "full size");
  Screen::ResetSize();
  ExpectRect(ScreenRect(box), {220, 455, 100, 50}, "project size");
  EXPECT_THROW(Screen::SetSize(0, 960), Error);
}

TEST(RectLayout, AnchorsPivotAndParentsPlaceTheRectangle) {
  UiScene ui;
  // A panel stretched over the canvas, 50 units in from each edge.
  Object& panel = ui.Element("Panel", {0, 0}, {-100, -100});
  auto prt = panel.GetComponent<RectTransform>();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 1};
  // A badge in the panel's top-right corner, pivot at its own top-right, 10 units in.
  Object& badge = ui.Element("Badge", {-10, -10}, {80, 40}, &panel);
  auto brt = badge.GetComponent<RectTransform>();
  brt->anchorMin = brt->anchorMax = brt->pivot = {1, 1};
  // A bar across the panel's bottom half.
  Object& bar = ui.Element("Bar", {0, 0}, {0, 0}, &panel);
  auto bart = bar.GetComponent<RectTransform>();
  bart->anchorMin = {0, 0};
  bart->anchorMax = {1, 0.5f};

  EXPECT_FLOAT_EQ(prt->rect().width, 980);
  EXPECT_FLOAT_EQ(prt->rect().height, 1820);
  ExpectRect(prt->rect(), {-490, -910, 980, 1820}, "panel rect, around its pivot");
  ExpectRect(FrameOf(badge).InCanvas(), {1030 - 10 - 80, 1870 - 10 - 40, 80, 40}, "badge");
  ExpectRect(FrameOf(bar).InCanvas(), {50, 50, 980, 910}, "bar");
  ExpectRect(ScreenRect(bar), {25, 25, 490, 455}, "bar on screen");

  // A plain grouping object fills its parent; its children are laid out in it.
  Object& group = ui.world.ActiveScene().CreateObject("Group", &panel);
  Object& inGroup = Cornered(ui, "InGroup", {0, 0}, {10, 10}, &group);
  ExpectRect(FrameOf(inGroup).InCanvas(), {50, 50, 10, 10}, "in group");
}

TEST(RectLayout, LocalScaleScalesAboutThePivotDownTheChain) {
  UiScene ui;
  Object& panel = ui.Element("Panel", {0, 0}, {400, 200});  // centred at (540, 960)
  Object& child = Cornered(ui, "Child", {0, 0}, {100, 100}, &panel);  // panel's bottom-left corner
  panel.SetLocalScale({2, 0.5f, 1});
  ExpectRect(FrameOf(panel).InCanvas(), {540 - 400, 960 - 50, 800, 100}, "panel");
  ExpectRect(FrameOf(child).InCanvas(), {540 - 400, 960 - 50, 200, 50}, "child");
  // rect() is the element's own size, before scaling.
  EXPECT_FLOAT_EQ(panel.GetComponent<RectTransform>()->rect().width, 400);
  child.SetLocalScale({0, 0, 0});
  EXPECT_FALSE(ScreenRect(child).Contains(ScreenRect(child).Center()));
}

TEST(RectLayout, TheAnchoredPositionIsTheLocalPosition) {
  UiScene ui;
  Object& o = ui.Element("Box", {5, 6}, {10, 10});
  auto rt = o.GetComponent<RectTransform>();
  EXPECT_EQ(o.LocalPosition(), Vec3(5, 6, 0));
  const Vec2 centre = ScreenRect(o).Center();

  // Writing the local position moves the element on screen (canvas scale 0.5).
  o.SetLocalPosition({25, 6, 3});
  EXPECT_EQ(rt->AnchoredPosition(), Vec2(25, 6));
  EXPECT_EQ(rt->AnchoredPosition3D(), Vec3(25, 6, 3));
  EXPECT_EQ(ScreenRect(o).Center(), centre + Vec2(10, 0));

  rt->SetAnchoredPosition3D({7, 8, 9});
  EXPECT_EQ(o.LocalPosition(), Vec3(7, 8, 9));
  rt->SetAnchoredPosition({1, 2});  // z stays
  EXPECT_EQ(o.LocalPosition(), Vec3(1, 2, 9));
}

TEST(RectLayout, AnObjectOutsideEveryCanvasHasNoScreenRectangle) {
  UiScene ui;
  Object& loose = ui.world.ActiveScene().CreateObject("Loose");
  loose.AddComponent<RectTransform>().sizeDelta = {30, 20};
  EXPECT_FLOAT_EQ(loose.GetComponent<RectTransform>()->rect().width, 30);
  try {
    ScreenRect(loose);
    FAIL() << "a loose object has a screen rectangle";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Loose is not an interface element: it is under no canvas");
  }
}

namespace {

// The draw order as a walk of the whole scene finds it: roots in order, the
// first canvas met on an active branch ends the branch, kept when enabled.
void WalkForCanvases(Object& o, std::vector<Canvas*>& out) {
  if (!o.ActiveInHierarchy()) return;
  if (auto c = o.GetComponent<Canvas>()) {
    if (c->Enabled()) out.push_back(c.Get());
    return;
  }
  for (int i = 0; i < o.ChildCount(); ++i) WalkForCanvases(o.GetChild(i), out);
}

std::string DrawOrder(const Scene& scene) {
  std::vector<Canvas*> walked;
  for (const auto& r : scene.Roots()) WalkForCanvases(*r, walked);
  std::stable_sort(walked.begin(), walked.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::string names, walkedNames;
  for (Canvas* c : CanvasesInDrawOrder(scene)) names += (names.empty() ? "" : " ") + c->GetObject().Name();
  for (Canvas* c : walked) walkedNames += (walkedNames.empty() ? "" : " ") + c->GetObject().Name();
  EXPECT_EQ(names, walkedNames) << "the draw order differs from the scene's walk";
  return names;
}

}  // namespace

TEST(CanvasOrder, RootCanvasesOfTheSceneInSortingThenSceneOrderAsTheSceneChanges) {
  World world;
  Scene& scene = world.ActiveScene();
  Object& a = scene.CreateObject("A");
  Object& b = scene.CreateObject("B");
  Object& b1 = scene.CreateObject("B1", &b);
  Object& c = scene.CreateObject("C");
  Object& d = scene.CreateObject("D");
  Object& d1 = scene.CreateObject("D1", &d);
  Object& e = scene.CreateObject("E");
  Object& f = scene.CreateObject("F");
  // The last canvas of the scene is made first.
  Canvas& cf = f.AddComponent<Canvas>();
  Canvas& ca = a.AddComponent<Canvas>();
  Canvas& cb1 = b1.AddComponent<Canvas>();
  scene.CreateObject("B1a", &b1).AddComponent<Canvas>();  // inside B1's canvas: part of it
  c.AddComponent<Canvas>().sortingOrder = -1;
  d1.SetActive(false);
  scene.CreateObject("D1a", &d1).AddComponent<Canvas>();
  e.AddComponent<Canvas>().SetEnabled(false);  // the first canvas of an object decides
  e.AddComponent<Canvas>();
  // Another live scene's canvas and a template's are not this scene's.
  Scene other("Other");
  other.GoLive();
  other.CreateObject("X").AddComponent<Canvas>();
  Scene templates("Templates");
  templates.CreateObject("T").AddComponent<Canvas>();
  auto loose = templates.Release(*templates.Roots()[0]);

  EXPECT_EQ(DrawOrder(scene), "C A B1 F");
  EXPECT_EQ(DrawOrder(other), "X");
  cf.sortingOrder = -1;  // equal orders keep the scene's order
  EXPECT_EQ(DrawOrder(scene), "C F A B1");
  cf.sortingOrder = 0;
  ca.SetEnabled(false);
  EXPECT_EQ(DrawOrder(scene), "C B1 F");
  cb1.SetEnabled(false);  // a disabled canvas still holds the canvases inside it
  EXPECT_EQ(DrawOrder(scene), "C F");
  f.SetParent(&b);  // now after B1, before C in the scene
  c.GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(DrawOrder(scene), "F C");
  d1.SetActive(true);
  EXPECT_EQ(DrawOrder(scene), "F C D1a");
  b.SetActive(false);
  EXPECT_EQ(DrawOrder(scene), "C D1a");
  b.SetActive(true);
  scene.Destroy(c);
  world.Frame(1.0 / 60);
  EXPECT_EQ(DrawOrder(scene), "F D1a");
}
