// What the world's draw leaves out and puts together, shown in a small scene
// of cubes before a camera: parts wholly behind an opaque box (or the box or
// ball inside a closed convex mesh) are not drawn, anything that may show is; cubes
// drawn alike are one draw; and the picture is the same either way.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/Renderer.h"
#include "app/viewer/SceneDraw.h"
#include "app/viewer/Window.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Screen.h"
#include "engine/world/World.h"
#include "tests/app/viewer/TestDisplay.h"

using namespace salon::app::viewer;

namespace {

constexpr int kW = 90, kH = 160;

class SceneDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SALON_OPEN_TEST_WINDOW(window, 64, 64);
    engine::Screen::SetSize(kW, kH);
    engine::Object& eye = world.ActiveScene().CreateObject("Eye");
    eye.SetTag("MainCamera");
    eye.SetPosition({0, 0, -10});
    eye.AddComponent<engine::Camera>();
    renderer = std::make_unique<Renderer>();
    draw = std::make_unique<SceneDraw>(*renderer);
    target = std::make_unique<Framebuffer>(kW, kH);
  }
  void TearDown() override {
    draw.reset();
    renderer.reset();
    target.reset();
    engine::Screen::ResetSize();
  }
  // A cube of its own colour (so it never shares a draw), or of `material`.
  engine::Object& Cube(const std::string& name, engine::Vec3 at, engine::Vec3 scale, engine::Color colour,
                       std::shared_ptr<engine::Mesh> mesh = nullptr, std::shared_ptr<engine::Material> material = nullptr) {
    engine::Object& o = world.ActiveScene().CreateObject(name);
    o.SetPosition(at);
    o.SetLocalScale(scale);
    o.AddComponent<engine::MeshFilter>().mesh = mesh ? mesh : cube;
    if (!material) {
      material = std::make_shared<engine::Material>(name);
      material->SetColor(colour);
    }
    o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
    return o;
  }
  RgbaImage Shot() {
    target->Bind();
    renderer->BeginFrame({kW, kH});
    draw->Draw(world.ActiveScene(), {kW, kH});
    calls = renderer->DrawCalls();
    renderer->EndFrame();
    RgbaImage img = target->Read();
    Framebuffer::BindDefault();
    return img;
  }

  engine::World world;
  std::shared_ptr<engine::Mesh> cube = std::make_shared<engine::Mesh>("Cube", engine::PrimitiveType::Cube);
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneDraw> draw;
  std::unique_ptr<Framebuffer> target;
  int calls = 0;
};

TEST_F(SceneDrawTest, PartsWhollyBehindAnOpaqueBoxAreNotDrawnAndAnythingThatMayShowIs) {
  // A wall across the middle of the view, 1 thick, its front face at z = -0.5.
  engine::Object& wall = Cube("Wall", {0, 0, 0}, {6, 6, 1}, {0.8f, 0.7f, 0.6f, 1});
  struct Case {
    const char* name;
    engine::Vec3 at, scale;
    bool drawn;
  };
  for (Case c : {Case{"behind the wall", {0, 0, 4}, {1, 1, 1}, false},
                 Case{"inside the wall", {0, 0, 0.2f}, {0.5f, 0.5f, 0.5f}, false},
                 Case{"far behind, peeking over its top", {0, 6, 10}, {1, 1, 1}, true},
                 Case{"in front of the wall", {0, 0, -2}, {1, 1, 1}, true},
                 Case{"flat on its front face", {0, 0, -0.5f}, {1, 1, 0}, true},
                 Case{"through the wall", {0, 0, 0}, {1, 1, 3}, true}}) {
    SCOPED_TRACE(c.name);
    engine::Object& part = Cube(c.name, c.at, c.scale, {0.2f, 0.4f, 0.9f, 1});
    Shot();
    const int withPart = calls;
    part.SetActive(false);
    Shot();
    EXPECT_EQ(withPart - calls, c.drawn ? 1 : 0);
  }
  // A wall that is not opaque, or that the near plane cuts, hides nothing.
  Cube("Behind", {0, 0, 4}, {1, 1, 1}, {0.2f, 0.4f, 0.9f, 1});
  wall.GetComponent<engine::MeshRenderer>()->GetSharedMaterial()->SetColor({0.8f, 0.7f, 0.6f, 0.5f});
  Shot();
  EXPECT_EQ(calls, 2);
  wall.GetComponent<engine::MeshRenderer>()->GetSharedMaterial()->SetColor({0.8f, 0.7f, 0.6f, 1});
  wall.SetPosition({0, 0, -9.5f});
  wall.SetLocalScale({6, 6, 2});
  Shot();
  EXPECT_EQ(calls, 2);
}

TEST_F(SceneDrawTest, AClosedConvexMeshHidesWhatIsBehindTheBoxOrBallInsideIt) {
  // A cube without the face that looks at the camera: the camera sees through it.
  engine::MeshData open = engine::BuildPrimitive(engine::PrimitiveType::Cube);
  std::vector<uint32_t> kept;
  for (size_t t = 0; t < open.indices.size(); t += 3)
    if (open.normals[open.indices[t]].z > -0.5f) kept.insert(kept.end(), &open.indices[t], &open.indices[t] + 3);
  ASSERT_EQ(kept.size(), 30u);
  open.indices = kept;
  auto openBox = std::make_shared<engine::Mesh>("Open box", open);
  auto primitive = [](engine::PrimitiveType t) { return std::make_shared<engine::Mesh>("Shape", t); };
  struct Case {
    const char* name;
    std::shared_ptr<engine::Mesh> shape;
    engine::Vec3 behind;
    bool drawn;
  };
  for (const Case& c : {Case{"behind a ball's middle", primitive(engine::PrimitiveType::Sphere), {0, 0, 5}, false},
                        Case{"behind a ball's edge, beside the box inside it", primitive(engine::PrimitiveType::Sphere), {0, 2.9f, 5}, false},
                        Case{"peeking over a ball's top", primitive(engine::PrimitiveType::Sphere), {0, 4.5f, 5}, true},
                        Case{"behind a capsule", primitive(engine::PrimitiveType::Capsule), {0, 0, 5}, false},
                        Case{"behind a box open to the camera", openBox, {0, 0, 5}, true},
                        Case{"behind a quad, which has no inside", primitive(engine::PrimitiveType::Quad), {0, 0, 5}, true}}) {
    SCOPED_TRACE(c.name);
    engine::Object& shape = Cube(std::string("Shape ") + c.name, {0, 0, 0}, {6, 6, 6}, {0.8f, 0.7f, 0.6f, 1}, c.shape);
    engine::Object& part = Cube(c.name, c.behind, {1, 1, 1}, {0.2f, 0.4f, 0.9f, 1});
    Shot();
    const int withPart = calls;
    part.SetActive(false);
    Shot();
    EXPECT_EQ(withPart - calls, c.drawn ? 1 : 0);
    shape.SetActive(false);
  }
}

TEST_F(SceneDrawTest, CubesDrawnAlikeAreOneDrawWithTheSamePicture) {
  auto shared = std::make_shared<engine::Material>("Shared");
  shared->SetColor({0.9f, 0.5f, 0.2f, 1});
  // A row of turned cubes, overlapping, one of them mirrored.
  auto place = [&](bool ownMeshes) {
    for (int i = 0; i < 5; ++i) {
      engine::Object& o = Cube("Cube" + std::string(ownMeshes ? "Apart" : "Together") + std::to_string(i), {-2.f + i, 0.3f * i, 0.5f * i}, {0.9f, i == 3 ? -1.2f : 1.2f, 0.9f},
                               {}, ownMeshes ? std::make_shared<engine::Mesh>("Cube", engine::PrimitiveType::Cube) : cube,
                               shared);
      o.SetLocalRotation(engine::Quat(engine::Vec3(0.3f * i, 0.5f, 0.1f)));
    }
  };
  place(true);
  const RgbaImage apart = Shot();
  EXPECT_EQ(calls, 5);
  for (const auto& root : world.ActiveScene().Roots())
    if (root->Name().rfind("Cube", 0) == 0) root->SetActive(false);
  place(false);
  const RgbaImage together = Shot();
  EXPECT_EQ(calls, 3);  // the mirrored cube turns its winding round: plain, mirrored, plain
  EXPECT_EQ(together.pixels, apart.pixels);
}

}  // namespace
