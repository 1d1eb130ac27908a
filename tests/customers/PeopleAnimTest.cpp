// The face animation on a small figure: a body with a skinned mesh whose slot 1
// is the head material, textures made in code. Frames run at 1/64 s, a step
// that floats hold exactly, so no wait ends on a rounding: a face frame lasts
// until the first frame boundary at or past its time (a 0.01 s clipper frame 1
// frame, a 0.03 s blink frame 2, a 0.1 s drool frame 7, the 1 s hold 64).

#include "customers/PeopleAnim.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/world/World.h"

namespace salon {
// Reaches the private blink and drool tasks.
struct PeopleAnimTestAccess {
  static engine::Task Eyes(PeopleAnim& a) { return a.Eyes(); }
};
}  // namespace salon

namespace {

using engine::Object;
using engine::TaskHandle;
using engine::Texture;
using salon::PeopleAnim;

constexpr double kDt = 1.0 / 64;
constexpr int kVisageFrames = 1;  // 0.01 s
constexpr int kEyesFrames = 2;    // 0.03 s
constexpr int kBaveFrames = 7;    // 0.1 s
constexpr int kHoldFrames = 64;   // 1 s

std::shared_ptr<Texture> Tex(const std::string& name) {
  return std::make_shared<Texture>(name, 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
}

PeopleAnim::Frames Seq(const std::string& prefix, int n) {
  PeopleAnim::Frames f;
  for (int i = 0; i < n; ++i) f.push_back(Tex(prefix + std::to_string(i)));
  return f;
}

// One stretch of a timeline: the face shown for a number of frames.
struct Seg {
  std::string face;
  int frames;
};

// Return the face after each frame, expanded from stretches.
std::vector<std::string> Expand(const std::vector<Seg>& segs) {
  std::vector<std::string> out;
  for (const auto& s : segs) out.insert(out.end(), static_cast<size_t>(s.frames), s.face);
  return out;
}

class FaceAnim : public ::testing::Test {
 protected:
  FaceAnim() {
    head->SetMainTexture(headTex);
    body->SetMainTexture(Tex("bodyTex"));
    mesh.SetSharedMaterials({body, head});
    world.Frame(kDt);  // a running clock, as when a stage starts the face
  }

  // Return the name of the texture the figure's face shows now.
  std::string Face() const {
    auto m = mesh.GetSharedMaterial(PeopleAnim::kFaceSlot);
    auto t = m ? m->MainTexture() : nullptr;
    return t ? t->Name() : "none";
  }
  // Return the face right after the start, then after each of `frames` frames.
  std::vector<std::string> Timeline(int frames) {
    std::vector<std::string> seen{Face()};
    for (int i = 0; i < frames; ++i) {
      world.Frame(kDt);
      seen.push_back(Face());
    }
    return seen;
  }
  // Run frames until `h` ends and return how many it took (capped).
  int FramesUntilEnded(const TaskHandle& h, int cap = 1000) {
    int n = 0;
    for (; h.Running() && n < cap; ++n) world.Frame(kDt);
    return n;
  }

  engine::LogCapture log;
  engine::World world;
  Object& figure = world.ActiveScene().CreateObject("Body");
  engine::SkinnedMeshRenderer& mesh = figure.AddComponent<engine::SkinnedMeshRenderer>();
  PeopleAnim& anim = figure.AddComponent<PeopleAnim>();
  std::shared_ptr<Texture> headTex = Tex("headTex");
  std::shared_ptr<engine::Material> body = std::make_shared<engine::Material>("Body");
  std::shared_ptr<engine::Material> head = std::make_shared<engine::Material>("Head");
};

// ---- timing --------------------------------------------------------------------

TEST_F(FaceAnim, EachSequencePlaysItsFramesForTheirTimeFrameExact) {
  struct Case {
    const char* name;
    int visage, yeux, bave, respawn;
    std::function<engine::Task(PeopleAnim&)> make;
    std::vector<Seg> expected;  // the face right after the start, then after each frame
    int taskFrames;             // frames until the started task has ended
    bool visageAfter;
  };
  const std::vector<Case> cases = {
      {"clipper face in stays on its last frame", 3, 0, 0, 0, [](PeopleAnim& a) { return a.VisageEnter(); },
       {{"v0", kVisageFrames}, {"v1", kVisageFrames}, {"v2", 10}},
       3 * kVisageFrames, true},
      {"clipper face out ends at rest and clears visage", 3, 0, 0, 0, [](PeopleAnim& a) { return a.VisageExit(); },
       {{"v2", kVisageFrames}, {"v1", kVisageFrames}, {"v0", kVisageFrames}, {"headTex", 10}},
       3 * kVisageFrames, false},
      // The blink goes 0, 1 then 1, 0; the drool starts in the frame the blink ends,
      // holds its last frame a second, then comes back to rest.
      {"blink then drool", 0, 2, 2, 2, [](PeopleAnim& a) { return salon::PeopleAnimTestAccess::Eyes(a); },
       {{"y0", kEyesFrames},
        {"y1", 2 * kEyesFrames},
        {"y0", kEyesFrames},
        {"b0", kBaveFrames},
        {"b1", kBaveFrames + kHoldFrames},
        {"r0", kBaveFrames},
        {"r1", kBaveFrames},
        {"headTex", 10}},
       4 * kEyesFrames, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    anim.visageTondeuse = Seq("v", c.visage);
    anim.yeux = Seq("y", c.yeux);
    anim.bave = Seq("b", c.bave);
    anim.baveRespawn = Seq("r", c.respawn);
    anim.visage = true;
    const auto expected = Expand(c.expected);
    TaskHandle h = anim.StartTask(c.make(anim));
    std::vector<std::string> seen{Face()};
    int ended = -1;
    for (size_t i = 1; i < expected.size(); ++i) {
      world.Frame(kDt);
      seen.push_back(Face());
      if (ended < 0 && h.Ended()) ended = static_cast<int>(i);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(ended, c.taskFrames);
    EXPECT_EQ(anim.visage, c.visageAfter);
    EXPECT_EQ(world.ActiveScene().Tasks().RunningCount(), 0u);
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- empty sequences ------------------------------------------------------------

TEST_F(FaceAnim, AnEmptySequenceShowsNoFrameAndUndoGoesStraightToRest) {
  struct Case {
    const char* name;
    std::function<engine::Task(PeopleAnim&)> make;
    std::string faceAtOnce;
    bool slotTouched;
    bool visageAfter;
  };
  const std::vector<Case> cases = {
      {"clipper face in: no change", [](PeopleAnim& a) { return a.VisageEnter(); }, "headTex", false, true},
      {"clipper face out: rest at once", [](PeopleAnim& a) { return a.VisageExit(); }, "rest", true, false},
      {"blink: rest at once", [](PeopleAnim& a) { return salon::PeopleAnimTestAccess::Eyes(a); }, "rest", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.ActiveScene().Tasks().Clear();
    anim.visage = true;
    anim.matPeople = nullptr;
    anim.textBase = Tex("rest");
    mesh.SetSharedMaterial(head, PeopleAnim::kFaceSlot);
    head->SetMainTexture(headTex);

    TaskHandle h = anim.StartTask(c.make(anim));
    EXPECT_TRUE(h.Ended());  // in its first step
    EXPECT_EQ(Face(), c.faceAtOnce);
    EXPECT_EQ(mesh.GetSharedMaterial(PeopleAnim::kFaceSlot) != head, c.slotTouched);
    EXPECT_EQ(anim.visage, c.visageAfter);
    EXPECT_EQ(anim.textPeople, nullptr);
  }
  // The empty drool started by the blink still holds its second, then rests.
  EXPECT_EQ(world.ActiveScene().Tasks().RunningCount(), 1u);
  const auto seen = Timeline(kHoldFrames + 2);
  EXPECT_EQ(seen, Expand({{"rest", kHoldFrames + 3}}));
  EXPECT_EQ(world.ActiveScene().Tasks().RunningCount(), 0u);
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(FaceAnim, ClipperFaceStaysOnUntilItIsUndone) {
  anim.visageTondeuse = Seq("v", 4);
  TaskHandle in = anim.StartTask(anim.VisageEnter());
  EXPECT_EQ(FramesUntilEnded(in), 4 * kVisageFrames);
  const auto held = Timeline(120);
  EXPECT_EQ(held, Expand({{"v3", 121}}));
  EXPECT_EQ(anim.textPeople->Name(), "v3");
  EXPECT_TRUE(anim.visage);

  TaskHandle out = anim.StartTask(anim.VisageExit());
  EXPECT_EQ(Face(), "v3");  // the way back starts from the full pose
  EXPECT_TRUE(anim.visage);
  EXPECT_EQ(FramesUntilEnded(out), 4 * kVisageFrames);
  EXPECT_EQ(Face(), "headTex");
  EXPECT_FALSE(anim.visage);
  EXPECT_EQ(anim.textPeople->Name(), "v0");  // the frame shown last; the rest face is not a frame
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- the face material -----------------------------------------------------------

TEST_F(FaceAnim, TheFaceIsThisFiguresOwnCopyRestingOnTheHeadItWasDressedIn) {
  anim.visageTondeuse = Seq("v", 2);
  Object& preview = world.ActiveScene().Instantiate(figure);  // shares the head material
  auto previewMesh = preview.GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_EQ(previewMesh->GetSharedMaterial(PeopleAnim::kFaceSlot), head);
  head->SetMainTexture(Tex("customerHead"));  // the visit controller dresses the figures

  TaskHandle in = anim.StartTask(anim.VisageEnter());
  FramesUntilEnded(in);
  EXPECT_EQ(Face(), "v1");
  EXPECT_EQ(mesh.GetSharedMaterial(PeopleAnim::kFaceSlot), anim.matPeople);
  EXPECT_EQ(anim.matPeople->Name(), "Head (Instance)");
  EXPECT_EQ(head->MainTexture()->Name(), "customerHead");
  EXPECT_EQ(previewMesh->GetSharedMaterial(PeopleAnim::kFaceSlot)->MainTexture()->Name(), "customerHead");

  TaskHandle out = anim.StartTask(anim.VisageExit());
  FramesUntilEnded(out);
  EXPECT_EQ(Face(), "customerHead");
  EXPECT_EQ(anim.textBase->Name(), "customerHead");

  // The copy animates on its own face with the same frames.
  auto previewAnim = preview.GetComponent<PeopleAnim>();
  ASSERT_EQ(previewAnim->visageTondeuse.size(), 2u);
  previewAnim->StartTask(previewAnim->VisageEnter());
  EXPECT_EQ(previewMesh->GetSharedMaterial(PeopleAnim::kFaceSlot)->MainTexture()->Name(), "v0");
  EXPECT_EQ(Face(), "customerHead");
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(FaceAnim, AFaceMaterialAndRestFaceSetInTheSceneAreUsedAsGiven) {
  auto own = std::make_shared<engine::Material>("Face");
  own->SetMainTexture(Tex("ownStart"));
  anim.matPeople = own;
  anim.textBase = Tex("rest");
  anim.visageTondeuse = Seq("v", 1);

  anim.StartTask(anim.VisageEnter());
  EXPECT_EQ(mesh.GetSharedMaterial(PeopleAnim::kFaceSlot), own);
  EXPECT_EQ(own->MainTexture()->Name(), "v0");
  EXPECT_EQ(head->MainTexture(), headTex);

  FramesUntilEnded(anim.StartTask(anim.VisageExit()));
  EXPECT_EQ(Face(), "rest");
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- content and calls by name ---------------------------------------------------

TEST_F(FaceAnim, ContentCallsStartTheTasksByName) {
  const engine::TypeInfo& info = engine::TypeOf<PeopleAnim>();
  EXPECT_EQ(info.name, "PeopleAnim");
  for (const char* f : {"textBase", "yeux", "bave", "baveRespawn", "visageTondeuse", "matPeople", "textPeople"})
    EXPECT_NE(info.FindField(f), nullptr) << f;

  anim.visageTondeuse = Seq("v", 2);
  anim.yeux = Seq("y", 2);
  anim.bave = Seq("b", 2);
  anim.baveRespawn = Seq("r", 1);
  struct Case {
    const char* op;
    std::vector<std::string> expected;  // right after the call, then after each frame
  };
  const std::vector<Case> cases = {
      {"VisageEnter", Expand({{"v0", kVisageFrames}, {"v1", 3}})},
      {"VisageExit", Expand({{"v1", kVisageFrames}, {"v0", kVisageFrames}, {"headTex", 2}})},
      {"Eyes", Expand({{"y0", kEyesFrames}, {"y1", 2 * kEyesFrames}, {"y0", kEyesFrames}, {"b0", 2}})},
      {"Bave", Expand({{"b0", kBaveFrames}, {"b1", 2}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    world.ActiveScene().Tasks().Clear();
    EXPECT_NE(info.FindMethod(c.op), nullptr);
    figure.SendMessage(c.op);
    EXPECT_EQ(Timeline(static_cast<int>(c.expected.size()) - 1), c.expected);
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- a figure without its face ----------------------------------------------------

TEST_F(FaceAnim, AFigureWithoutAFaceSlotEndsTheTaskWithOneError) {
  struct Case {
    const char* name;
    bool withMesh;
  };
  for (const Case& c : {Case{"no skinned mesh", false}, Case{"one material slot", true}}) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Object& bare = world.ActiveScene().CreateObject("Bare");
    if (c.withMesh) bare.AddComponent<engine::SkinnedMeshRenderer>().SetSharedMaterials({body});
    auto& a = bare.AddComponent<PeopleAnim>();
    a.visageTondeuse = Seq("v", 2);
    TaskHandle h = a.StartTask(a.VisageEnter());
    world.Frame(kDt);
    EXPECT_TRUE(h.Failed());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_EQ(a.textPeople, nullptr);
    // Still no face later: the next task fails the same way, nothing worse.
    EXPECT_TRUE(a.StartTask(a.VisageExit()).Failed());
    EXPECT_EQ(log.ErrorCount(), 2);
  }
}

}  // namespace
