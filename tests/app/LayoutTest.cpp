// Every phone shape: whole visits of both genders and the all-in-one salon,
// played by the bot in-process on 9:16, 9:19.5, 9:20 and 9:21 phones and a
// landscape window, with what the interface draws looked at each time it
// changes (once it has come to rest) and twice a second besides. Each drawn
// panel, bar, picture, text and button lies inside the game's frame and over
// no element of another panel; inside a panel, texts never run into texts
// nor buttons into buttons (a text on its own button or panel is what a
// label is). Any two buttons shown at once stand 9 mm apart centre to centre
// and 2 mm edge to edge on a phone 66 mm wide.
//
// The 3D half (the head, the tool and the targets projected inside the view)
// is another file's.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ScreenFrame.h"
#include "app/Session.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiDraw.h"
#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"

namespace {

struct Shape {
  int width, height;
};

// The finger's rule, in the interface's reference units (1080 across the
// portrait frame): a phone 66 mm wide shows 1080 of them.
constexpr double kUnitsPerMm = 1080.0 / 66.0;
constexpr double kCentreMm = 9, kEdgeMm = 2;
constexpr double kSlack = 0.5;  // pixels: rounding of the layout's floats
// An image this faint is a tap area, not something drawn.
constexpr float kDrawnAlpha = 0.05f;

struct Item {
  enum Kind { Image, Text, Button } kind;
  const engine::Object* object;
  std::string path;
  std::string panel;  // the canvas's child it belongs to
  engine::Rect rect;
  bool settled = false;  // where it was a frame ago: not popping in or moving
};

std::string PanelOf(const std::string& path) {
  const size_t first = path.find('/');
  if (first == std::string::npos) return path;
  return path.substr(first + 1, path.find('/', first + 1) - first - 1);
}

// Return whether `a` is `b` or one of b's ancestors.
bool AncestorOrSelf(const engine::Object* a, const engine::Object* b) {
  for (const engine::Object* o = b; o; o = o->Parent())
    if (o == a) return true;
  return false;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kSlack &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kSlack;
}

// Return the distance between the nearest points of two rectangles (0 when they meet).
double EdgeGap(const engine::Rect& a, const engine::Rect& b) {
  const double dx = std::max({0.0, static_cast<double>(b.x - (a.x + a.width)), static_cast<double>(a.x - (b.x + b.width))});
  const double dy = std::max({0.0, static_cast<double>(b.y - (a.y + a.height)), static_cast<double>(a.y - (b.y + b.height))});
  return std::hypot(dx, dy);
}

double CentreGap(const engine::Rect& a, const engine::Rect& b) {
  return std::hypot((a.x + a.width / 2) - (b.x + b.width / 2), (a.y + a.height / 2) - (b.y + b.height / 2));
}

std::string Show(const engine::Rect& r) {
  std::ostringstream s;
  s.precision(4);
  s << "[" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "]";
  return s.str();
}

// What the interface of the active scene draws and offers to the finger now.
std::vector<Item> Snapshot(engine::World& world) {
  std::vector<Item> items;
  for (const engine::UiCanvasDraw& canvas : engine::CollectInterfaceDraw(world.ActiveScene())) {
    for (const engine::UiDrawItem& d : canvas.items) {
      if (d.screen.width <= 0 || d.screen.height <= 0) continue;
      if (d.kind == engine::UiDrawItem::Kind::Image && d.color.a < kDrawnAlpha) continue;
      if (d.kind == engine::UiDrawItem::Kind::Text && d.text.empty()) continue;
      const std::string path = d.object->Path();
      items.push_back({d.kind == engine::UiDrawItem::Kind::Image ? Item::Image : Item::Text, d.object, path,
                       PanelOf(path), d.screen});
    }
  }
  for (engine::Canvas* canvas : engine::CanvasesInDrawOrder(world.ActiveScene())) {
    engine::ForEachElement(*canvas, [&](engine::Object& o, const engine::ElementFrame&) {
      auto button = o.GetComponent<engine::Button>();
      if (!button || !button->Enabled() || !button->IsClickable()) return;
      const engine::Rect r = engine::ScreenRect(o);
      if (r.width <= 0 || r.height <= 0) return;
      const std::string path = o.Path();
      items.push_back({Item::Button, &o, path, PanelOf(path), r});
    });
  }
  return items;
}

// What changes when a panel, a button or a text shows or goes.
std::string Signature(const std::vector<Item>& items) {
  std::set<std::string> s;
  for (const Item& i : items) s.insert(std::to_string(i.kind) + i.path);
  std::string out;
  for (const auto& e : s) out += e + "\n";
  return out;
}

class Layout : public ::testing::TestWithParam<std::tuple<Shape, std::string>> {
 protected:

  // Check one look at the interface; record each kind of fault once.
  void Check(const std::vector<Item>& items, double t) {
    const double viewW = engine::Screen::Width(), viewH = engine::Screen::Height();
    const double mm = kUnitsPerMm * viewW / 1080.0;  // pixels per millimetre on this frame
    auto fault = [&](const std::string& what) {
      if (faults_.insert(what).second && faults_.size() <= 40)
        ADD_FAILURE() << what << " (first at t = " << t << " s)";
    };
    // A backdrop covers the whole frame (the transition's shade, the closing curtain): panels lie on it.
    auto backdrop = [&](const Item& i) {
      return i.rect.x <= kSlack && i.rect.y <= kSlack && i.rect.x + i.rect.width >= viewW - kSlack &&
             i.rect.y + i.rect.height >= viewH - kSlack;
    };
    for (const Item& i : items) {
      if (!i.settled) continue;
      panels_.insert(i.panel);
      ++checked_;
      const engine::Rect& r = i.rect;
      if (r.x < -kSlack || r.y < -kSlack || r.x + r.width > viewW + kSlack || r.y + r.height > viewH + kSlack)
        fault(i.path + " " + Show(r) + " leaves the view [" + std::to_string(viewW) + " x " + std::to_string(viewH) + "]");
    }
    for (size_t a = 0; a < items.size(); ++a) {
      const Item& p0 = items[a];
      if (!p0.settled || backdrop(p0)) continue;
      for (size_t b = a + 1; b < items.size(); ++b) {
        const Item& q0 = items[b];
        if (!q0.settled || backdrop(q0) || p0.object == q0.object) continue;
        // Each pair is named in one order, whatever the order of the look.
        const bool swap = q0.path < p0.path || (q0.path == p0.path && q0.kind < p0.kind);
        const Item& p = swap ? q0 : p0;
        const Item& q = swap ? p0 : q0;
        const bool related = AncestorOrSelf(p.object, q.object) || AncestorOrSelf(q.object, p.object);
        if (p.kind == Item::Button && q.kind == Item::Button) {
          const double centre = CentreGap(p.rect, q.rect), edge = EdgeGap(p.rect, q.rect);
          if (centre < kCentreMm * mm - kSlack || edge < kEdgeMm * mm - kSlack) {
            std::ostringstream s;
            s.precision(3);
            s << "the buttons " << p.path << " and " << q.path << " stand " << centre / mm << " mm apart centre to centre and "
              << edge / mm << " mm edge to edge (at least 9 and 2): " << Show(p.rect) << " " << Show(q.rect);
            fault(s.str());
          }
        }
        if (!Overlap(p.rect, q.rect) || related) continue;
        const bool samePanel = p.panel == q.panel;
        // Inside a panel its parts lie on one another (a fill on its track, a label on its button);
        // only two texts or two buttons must stay apart.
        if (samePanel && p.kind != q.kind) continue;
        if (samePanel && p.kind == Item::Image) continue;
        fault(p.path + " " + Show(p.rect) + " overlaps " + q.path + " " + Show(q.rect));
      }
    }
  }

  std::set<std::string> faults_;
  std::set<std::string> panels_;
  int checked_ = 0;
};

TEST_P(Layout, EveryPanelButtonBarAndTextOfAWholeVisitLiesInsideTheViewAndOverNoOther) {
  const auto& [shape, run] = GetParam();
  const salon::app::ScreenFrame frame = salon::app::FitPortrait(shape.width, shape.height);
  salon::app::SessionOptions o;
  o.screen = std::pair<int, int>{frame.width, frame.height};
  o.seed = 1;
  o.autoplay = true;
  o.prefsInMemory = true;
  o.drawn = false;
  if (run == "demo") o.scene = "Demo";
  else o.startPrefs = std::map<std::string, int>{{"gender", run == "boy" ? 1 : 0}};
  std::string error;
  auto session = salon::app::Session::Open(o, error);
  ASSERT_TRUE(session) << error;
  engine::World& world = session->World();

  constexpr double kDt = 1.0 / 60;
  // Where each element stood, and for how many frames it has stood there.
  std::map<std::pair<const engine::Object*, int>, std::pair<engine::Rect, int>> before;
  std::string signature;
  int sinceLook = 0;
  // Mark what has stood still for a tenth of a second (not popping in, not moving).
  auto look = [&](bool checkNow) {
    constexpr int kStillFrames = 6;
    std::vector<Item> items = Snapshot(world);
    std::map<std::pair<const engine::Object*, int>, std::pair<engine::Rect, int>> now;
    for (Item& i : items) {
      const auto key = std::make_pair(i.object, static_cast<int>(i.kind));
      auto it = before.find(key);
      const bool same = it != before.end() && it->second.first.x == i.rect.x && it->second.first.y == i.rect.y &&
                        it->second.first.width == i.rect.width && it->second.first.height == i.rect.height;
      const int still = same ? it->second.second + 1 : 0;
      i.settled = still >= kStillFrames;
      now[key] = {i.rect, still};
    }
    before = std::move(now);
    if (checkNow) Check(items, world.TimeNow());
    return items;
  };
  for (int f = 0; f < 200 * 60 && !session->BotDone(); ++f) {
    session->Frame(kDt);
    const std::vector<Item> items = look(false);
    const std::string s = Signature(items);
    if (s != signature) {
      signature = s;
      // Something showed or went: let it come to rest with the player's hand still, then look.
      for (int k = 0; k < 30; ++k) {
        world.Frame(kDt);
        look(false);
      }
      look(true);
      sinceLook = 0;
    } else if (++sinceLook >= 30) {
      look(true);
      sinceLook = 0;
    }
  }
  ASSERT_TRUE(session->BotDone()) << "the bot plays the whole visit at this size";
  EXPECT_GT(checked_, 200);
  std::set<std::string> expected = {"Bulle", "AcceptCustomer", "Transition", "Menu Fin", "Mute"};
  if (run == "boy")
    expected.insert({"Progress bar", "SelectHairCut", "Slider Cut Top", "SelectHairColor", "Hint ShaveTopDown", "Hint Choice"});
  else if (run == "girl")
    expected.insert({"Jauge LancePierre", "Hint Brush", "Hint CutAxe", "Hint LancePierre"});
  else
    expected.insert({"Progress bar", "SelectHairCut", "CutterTop", "SelectHairColor"});
  for (const auto& p : expected) EXPECT_TRUE(panels_.count(p)) << p << " was never seen at rest";
}

INSTANTIATE_TEST_SUITE_P(
    PhoneShapes, Layout,
    ::testing::Combine(::testing::Values(Shape{540, 960}, Shape{720, 1560}, Shape{1080, 2400}, Shape{1080, 2520},
                                         Shape{1920, 1080}),
                       ::testing::Values(std::string("girl"), std::string("boy"), std::string("demo"))),
    [](const auto& info) {
      const Shape& s = std::get<0>(info.param);
      return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" + std::get<1>(info.param);
    });

// The headless runner lays the game out the same way for `--width` and `--height`: its `screen`
// events give the whole screen and the portrait frame the game lies in, and put every text and
// button of the visit inside that frame, in pixels of the whole screen.
TEST(LayoutOfARun, TheScreenEventsGiveTheFrameAndEveryTextAndButtonLiesInIt) {
  struct Case {
    int width, height, frameX, frameWidth;
  };
  for (const Case& c : {Case{960, 540, 328, 304}, Case{720, 1560, 0, 720}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    salon::test::TempDir temp;
    std::ostringstream times;
    for (int i = 1; i <= 150; ++i) times << (i > 1 ? "," : "") << i * 0.2;
    const salon::test::SimRun r = salon::test::RunSim(
        temp.Root(), "--autoplay --width " + std::to_string(c.width) + " --height " + std::to_string(c.height) +
                         " --screen-at " + times.str());
    ASSERT_EQ(r.status, 0);
    const auto screens = r.Of("screen");
    ASSERT_GT(screens.size(), 100u);
    int checked = 0;
    for (const auto& s : screens) {
      ASSERT_EQ(s["screen"], nlohmann::json({c.width, c.height}));
      ASSERT_EQ(s["view"], nlohmann::json({c.frameX, 0, c.frameWidth, c.height}));
      for (const char* kind : {"texts", "buttons"})
        for (const auto& e : s[kind]) {
          const double x = e["rect"][0], y = e["rect"][1], w = e["rect"][2], h = e["rect"][3];
          EXPECT_GE(x, c.frameX - kSlack) << e["path"];
          EXPECT_LE(x + w, c.frameX + c.frameWidth + kSlack) << e["path"];
          EXPECT_GE(y, -kSlack) << e["path"];
          EXPECT_LE(y + h, c.height + kSlack) << e["path"];
          ++checked;
        }
    }
    EXPECT_GT(checked, 200);
  }
}

}  // namespace
