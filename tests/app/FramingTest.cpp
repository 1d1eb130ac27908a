// Every stage framed on every phone shape: whole visits of both genders and of
// the all-in-one salon, played by the bot at 9:16, 9:19.5, 9:20, 9:21 and in
// the portrait frame of a landscape screen. At every frame of every stage
// where the camera has come to rest, the drawn meshes of the customer's head
// and of the stage's tool and targets (clipper and side hair, top hair,
// helmet, brush and tufts, axe and strands, slingshot and accessory) are
// projected through the real main camera, and their bounds must lie inside
// the view.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "app/ScreenFrame.h"
#include "app/Session.h"
#include "engine/assets/Mesh.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Screen.h"
#include "engine/world/World.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/brushing/Brush.h"
#include "minigames/coloring/Coloring.h"
#include "minigames/shave/ShaveTopDown.h"
#include "minigames/slingshot/LancePierre.h"
#include "minigames/topcut/ChooseGoodTopCut.h"
#include "singlecontroller/GameManager.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace {

using engine::Object;
using engine::Vec3;

struct Shape {
  int width, height;
};

// A box on the screen, in pixels (origin bottom-left).
struct ScreenBox {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  bool behind = false;  // some of it lies behind the camera
  bool Empty() const { return x0 > x1; }
  void Add(Vec3 s) {
    if (s.z <= 0) behind = true;
    x0 = std::min(x0, s.x), y0 = std::min(y0, s.y), x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
  }
  std::string Text() const {
    std::ostringstream o;
    o << "[" << x0 << ", " << y0 << "] - [" << x1 << ", " << y1 << "]" << (behind ? " (behind the camera)" : "");
    return o.str();
  }
};

// Add the projected corners of the mesh bounds of `o` and of its active descendants.
void AddDrawn(const Object& o, const engine::Camera& camera, ScreenBox& box) {
  if (!o.ActiveInHierarchy()) return;
  auto filter = o.GetComponent<engine::MeshFilter>();
  auto renderer = o.GetComponent<engine::Renderer>();
  if (filter && filter->mesh && renderer && renderer->enabled) {
    const engine::Bounds& b = filter->mesh->GetBounds();
    const engine::Mat4 m = o.LocalToWorld();
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner = b.center + b.Extents() * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
      box.Add(camera.WorldToScreenPoint(Vec3(m * engine::Vec4(corner, 1))));
    }
  }
  for (int i = 0; i < o.ChildCount(); ++i) AddDrawn(o.GetChild(i), camera, box);
}

// One visit's check: what must be in view, by moment, and what was not.
class Watch {
 public:
  explicit Watch(Shape shape) : shape_(shape) {}

  // Check that the drawn meshes of `o` (if present) lie inside the view at `moment`.
  void InView(const std::string& moment, const std::string& what, const Object* o) {
    if (!o || !o->ActiveInHierarchy()) return;
    auto camera = engine::Camera::Main();
    if (!camera) return;
    ScreenBox box;
    AddDrawn(*o, *camera, box);
    if (box.Empty()) return;
    ++checked_[moment];
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    constexpr float kSlack = 1;  // a pixel of rounding
    const bool inside = !box.behind && box.x0 >= -kSlack && box.y0 >= -kSlack && box.x1 <= w + kSlack && box.y1 <= h + kSlack;
    if (!inside && !misses_.count(moment + ": " + what))
      misses_[moment + ": " + what] = box.Text() + " on " + std::to_string(static_cast<int>(w)) + " x " +
                                      std::to_string(static_cast<int>(h));
  }
  const std::map<std::string, int>& Checked() const { return checked_; }
  const std::map<std::string, std::string>& Misses() const { return misses_; }

 private:
  Shape shape_;
  std::map<std::string, int> checked_;        // moment -> frames checked
  std::map<std::string, std::string> misses_;  // moment: target -> the first box found outside
};

bool On(const engine::Behaviour* b) { return b && b->Enabled(); }

// The head's own layers (skull and face), without what the stages hang under the head node.
void HeadInView(Watch& w, const std::string& moment, const Object* headNode) {
  if (!headNode) return;
  for (const char* layer : {"Skull", "Face"}) w.InView(moment, std::string("the head's ") + layer, headNode->FindChild(layer).Get());
}

// Look at the salon's stages this frame.
void WatchSalon(Watch& w, engine::Scene& scene) {
  auto manager = scene.FindObjectOfType<salon::Manager>();
  if (!manager) return;
  const Object& gm = manager->GetObject();
  const Object* head = manager->HairRepository ? &*manager->HairRepository : nullptr;
  const Object* menu = scene.Find("Canvas/Menu Fin").Get();
  const Object* answer = scene.Find("Canvas/AcceptCustomer").Get();
  if (answer && answer->ActiveInHierarchy()) {
    HeadInView(w, "arrival", head);
  }
  if (auto* shave = gm.GetComponent<salon::ShaveTopDown>().Get(); On(shave) && shave->shaving) {
    HeadInView(w, "shaving", head);
    w.InView("shaving", "the clipper", shave->tondeuse.Get());
    w.InView("shaving", "the side hair", manager->hairSide.Get());
  }
  if (auto* top = gm.GetComponent<salon::ChooseGoodTopCut>().Get(); On(top)) {
    HeadInView(w, "top cut", head);
    w.InView("top cut", "the top hair", manager->Hair.Get());
  }
  if (auto* colour = gm.GetComponent<salon::Coloring>().Get(); On(colour)) {
    HeadInView(w, "colouring", head);
    w.InView("colouring", "the helmet", colour->instCasque.Get());
  }
  if (auto* brush = gm.GetComponent<salon::Brush>().Get(); On(brush)) {
    HeadInView(w, "brushing", head);
    w.InView("brushing", "the tufts", manager->brushHair.Get());
    // Its head (the pad and its pins) does the work; the finger holds its handle.
    if (brush->brosse) w.InView("brushing", "the brush's head", brush->brosse->FindChild("Pad").Get());
  }
  if (auto* axe = gm.GetComponent<salon::CutAxe>().Get(); On(axe) && axe->canMove) {
    w.InView("axe", "the axe", axe->axe.Get());
    w.InView("axe", "the strands", axe->instLongHair.Get());
  }
  auto ui = scene.FindObjectOfType<salon::UI_Manager>();
  // While the player aims: the slingshot has risen into place with the accessory in its pouch.
  if (auto* sling = gm.GetComponent<salon::LancePierre>().Get(); On(sling) && ui && ui->activateLancePierre) {
    HeadInView(w, "slingshot", head);
    w.InView("slingshot", "the slingshot", sling->lancePierre.Get());
    w.InView("slingshot", "the accessory", sling->_accessory.Get());
  }
  if (menu && menu->ActiveInHierarchy()) HeadInView(w, "end menu", head);
}

// Look at the all-in-one salon's stages this frame.
void WatchDemo(Watch& w, engine::Scene& scene) {
  auto gm = scene.FindObjectOfType<salon::GameManager>();
  if (!gm || !gm->head) return;
  const Object* head = gm->head->FindChild("HeadMesh").Get();
  auto shown = [](const engine::Handle<Object>& o) { return o && o->ActiveInHierarchy(); };
  if (shown(gm->acceptButtons)) HeadInView(w, "Demo arrival", head);
  // Between the first close of the panel and the second: the shaving.
  if (shown(gm->tondeuse) && gm->counterCloseTransition == 1) {
    HeadInView(w, "Demo shaving", head);
    // At rest beside the head and on it. (Moving in, it misses this head and flies on past it.)
    if (gm->ShavePosOK || !gm->avanceClipper) w.InView("Demo shaving", "the clipper", gm->tondeuse.Get());
    w.InView("Demo shaving", "the side hair", gm->hairCote.Get());
  }
  if (shown(gm->cutterTop)) {
    HeadInView(w, "Demo top cut", head);
    w.InView("Demo top cut", "the top hair", gm->TopHair.Get());
  }
  // The bottles come at the third close, while the camera may still be on its way, so a quick tap
  // can leave only the helmet's work (it moves in and out) for a still look at the head.
  if (shown(gm->colorBottles)) {
    HeadInView(w, "Demo colouring", head);
    w.InView("Demo colouring", "the helmet", gm->instCasque.Get());
  } else if (gm->instCasque && !shown(gm->menuFin)) {
    HeadInView(w, "Demo colouring", head);
  }
  if (shown(gm->menuFin)) HeadInView(w, "Demo end menu", head);
}

struct Run {
  std::string scene;
  int storedGender;  // -1: none
};

class Framing : public ::testing::TestWithParam<std::tuple<Shape, Run>> {};

TEST_P(Framing, TheHeadTheToolAndTheTargetsOfEveryStageAreDrawnInsideTheView) {
  const auto& [shape, run] = GetParam();
  const salon::app::ScreenFrame frame = salon::app::FitPortrait(shape.width, shape.height);
  salon::app::SessionOptions o;
  o.screen = std::pair<int, int>{frame.width, frame.height};  // what the viewer's cameras draw into
  o.seed = 2;
  o.autoplay = true;  // an attentive person's pace: the stages outlast the camera's moves
  o.prefsInMemory = true;
  o.scene = run.scene;
  if (run.storedGender >= 0) o.startPrefs = std::map<std::string, int>{{"gender", run.storedGender}};
  std::string error;
  auto session = salon::app::Session::Open(o, error);
  ASSERT_TRUE(session) << error;
  Watch w(shape);
  engine::Vec3 lastPos(1e9f);
  engine::Quat lastRot;
  for (int i = 0; i < 150 * 60 && !session->BotDone(); ++i) {
    session->Frame(1.0 / 60);
    engine::Scene& scene = session->World().ActiveScene();
    auto camera = engine::Camera::Main();
    if (!camera) continue;
    // Only where the camera has come to rest: its moves between the stages are not framings.
    const Object& c = camera->GetObject();
    const bool still = c.Position() == lastPos && c.Rotation() == lastRot;
    lastPos = c.Position(), lastRot = c.Rotation();
    if (!still) continue;
    if (run.scene == "Demo") WatchDemo(w, scene);
    else WatchSalon(w, scene);
  }
  ASSERT_TRUE(session->BotDone()) << "the bot plays the whole visit at this size";
  for (const auto& [what, box] : w.Misses()) ADD_FAILURE() << what << " is drawn outside the view: " << box;
  // Every stage was looked at.
  std::vector<std::string> moments =
      run.scene == "Demo" ? std::vector<std::string>{"Demo arrival", "Demo shaving", "Demo top cut", "Demo colouring", "Demo end menu"}
      : run.storedGender == 1 ? std::vector<std::string>{"arrival", "shaving", "top cut", "colouring", "end menu"}
                              : std::vector<std::string>{"arrival", "brushing", "axe", "slingshot", "end menu"};
  for (const auto& m : moments) EXPECT_GT(w.Checked().count(m) ? w.Checked().at(m) : 0, 0) << m << " was never looked at";
}

INSTANTIATE_TEST_SUITE_P(
    PhoneShapes, Framing,
    ::testing::Combine(::testing::Values(Shape{540, 960}, Shape{720, 1560}, Shape{1080, 2400}, Shape{1080, 2520},
                                         Shape{1920, 1080}),
                       ::testing::Values(Run{"", 0}, Run{"", 1}, Run{"Demo", -1})),
    [](const auto& info) {
      const Shape& s = std::get<0>(info.param);
      const Run& r = std::get<1>(info.param);
      return std::to_string(s.width) + "x" + std::to_string(s.height) + "_" +
             (r.scene == "Demo" ? "demo" : r.storedGender == 1 ? "boy" : "girl");
    });

}  // namespace
