/*
 * Draws small known scenes through the Renderer and compares the pixels read back with colours
 * worked out beforehand. The fixture hands a test a fresh window, renderer and offscreen frame,
 * already begun and cleared, so a drawing test can draw at once and then call Frame(), which
 * closes the frame and returns its pixels. A test that needs several pictures begins and clears
 * again before each one. Meshes and textures go to the renderer under string keys and are drawn by
 * reference. The last test repeats the basic draws on a GL ES context, in a child process whose
 * exit code carries the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/Primitives.h"
#include "app/viewer/Renderer.h"
#include "tests/app/viewer/TestDisplay.h"

namespace salon::app::viewer {
namespace {

constexpr int kW = 200, kH = 120;
const glm::u8vec4 kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// A hidden window for the GL context; every test draws into an offscreen
// frame of kW x kH cleared to black.
class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SALON_OPEN_TEST_WINDOW(window, 64, 64);
    renderer = std::make_unique<Renderer>();
    target = std::make_unique<Framebuffer>(kW, kH);
    target->Bind();
    // The drawing size comes from the target, 200 x 120, not from the 64 x 64 window behind it.
    renderer->BeginFrame(target->Size());
    renderer->Clear({0, 0, 0, 1});
  }
  // The framebuffer and the renderer hold GL objects, so they go while the window's context still
  // exists; the window must be last.
  void TearDown() override {
    target.reset();
    renderer.reset();
    window.reset();
  }
  // Ends the frame before reading, so another picture needs BeginFrame and Clear first. The target
  // stays bound from SetUp, which is why the tests never bind it again.
  RgbaImage Frame() {
    renderer->EndFrame();
    return target->Read();
  }
  // Return the pixel at x, y counted from the bottom row, as GL counts.
  static glm::u8vec4 At(const RgbaImage& img, int x, int y) { return img.At(x, img.height - 1 - y); }

  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Framebuffer> target;
};

TEST_F(RendererTest, QuadsLandOnTheirPixelRectangleCountedFromTheBottomLeft) {
  renderer->DrawQuad({10, 20, 30, 40}, {1, 0, 0, 1});
  const RgbaImage img = Frame();
  // The rectangle is half open: x 10 with width 30 covers columns 10 to 39, and y 20 with height
  // 40 covers rows 20 to 59. The probes sit on both sides of those edges.
  EXPECT_EQ(At(img, 10, 20), kRed);
  EXPECT_EQ(At(img, 39, 59), kRed);
  EXPECT_EQ(At(img, 9, 30), kBlack);
  EXPECT_EQ(At(img, 20, 19), kBlack);
  EXPECT_EQ(At(img, 40, 30), kBlack);
  EXPECT_EQ(At(img, 20, 60), kBlack);
  // Read back top row first: the quad sits in the image's lower rows.
  EXPECT_EQ(img.At(15, kH - 1 - 25), kRed);
  // Image row 25 is row 94 from the bottom, far above the quad; a picture read back upside down
  // would be red here.
  EXPECT_EQ(img.At(15, 25), kBlack);
}

TEST_F(RendererTest, FilledQuadsShowOnlyTheirFilledPart) {
  struct Case {
    const char* name;
    FillMethod fill;
    int origin;
    bool clockwise;
    float amount;
    std::vector<glm::vec2> filled, empty;  // points in the quad's own 0..1 square
  };
  // The origin's meaning depends on the method: for Horizontal 0 is left and 1 right, for Vertical
  // 0 is bottom and 1 top, and for Radial360 0 is bottom, 2 top and 3 left. Half a turn
  // anticlockwise from the bottom passes the right side and ends at the top, so it fills the right
  // half.
  const std::vector<Case> cases = {
      {"left quarter", FillMethod::Horizontal, 0, true, 0.25f, {{0.1f, 0.5f}, {0.2f, 0.9f}}, {{0.3f, 0.5f}, {0.9f, 0.5f}}},
      {"right quarter", FillMethod::Horizontal, 1, true, 0.25f, {{0.9f, 0.5f}}, {{0.7f, 0.5f}, {0.1f, 0.5f}}},
      {"bottom third", FillMethod::Vertical, 0, true, 0.3f, {{0.5f, 0.1f}}, {{0.5f, 0.4f}, {0.5f, 0.9f}}},
      {"top third", FillMethod::Vertical, 1, true, 0.3f, {{0.5f, 0.9f}}, {{0.5f, 0.6f}, {0.5f, 0.1f}}},
      {"quarter turn clockwise from the top", FillMethod::Radial360, 2, true, 0.25f, {{0.75f, 0.75f}, {0.95f, 0.95f}},
       {{0.25f, 0.75f}, {0.75f, 0.25f}, {0.25f, 0.25f}}},
      {"half turn anticlockwise from the bottom", FillMethod::Radial360, 0, false, 0.5f, {{0.8f, 0.5f}, {0.9f, 0.1f}},
       {{0.2f, 0.5f}, {0.1f, 0.9f}}},
      {"three quarters clockwise from the left", FillMethod::Radial360, 3, true, 0.75f,
       {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}}, {{0.25f, 0.25f}}},
      {"full radial", FillMethod::Radial360, 0, true, 1.f, {{0.1f, 0.1f}, {0.9f, 0.9f}}, {}},
      {"nothing", FillMethod::Horizontal, 0, true, 0.f, {}, {{0.01f, 0.5f}, {0.5f, 0.5f}}},
  };
  const Rect rect{40, 10, 100, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer->BeginFrame(target->Size());
    renderer->Clear({0, 0, 0, 1});
    QuadDraw q;
    q.rect = rect;
    q.colour = {0, 1, 0, 1};
    q.fill = c.fill;
    q.fillOrigin = c.origin;
    q.fillClockwise = c.clockwise;
    q.fillAmount = c.amount;
    renderer->DrawQuad(q);
    const RgbaImage img = Frame();
    // Maps a point of the unit square to a frame pixel: (0.25, 0.75) becomes 40 + 25 = 65 across
    // and 10 + 75 = 85 up.
    auto px = [&](glm::vec2 p) {
      return At(img, static_cast<int>(rect.x + p.x * rect.width), static_cast<int>(rect.y + p.y * rect.height));
    };
    for (glm::vec2 p : c.filled) EXPECT_EQ(px(p), kGreen) << p.x << "," << p.y;
    for (glm::vec2 p : c.empty) EXPECT_EQ(px(p), kBlack) << p.x << "," << p.y;
  }
}

TEST_F(RendererTest, TexturesShowTheirTopRowAtTheTopAndUvsPickAPart) {
  RgbaImage img = RgbaImage::Filled(2, 2, kBlue);
  img.Set(0, 0, kRed);
  img.Set(1, 0, kRed);  // the top row
  TextureOptions nearest;
  nearest.mipmaps = false;
  // Blending between texels would spoil the exact colours: at row 35 the half-height quad samples
  // v = 35.5 / 40 * 0.5 = 0.44, between the blue texel's centre at 0.25 and the red one's at 0.75.
  nearest.nearest = true;
  const GlTexture& tex = renderer->Texture("test/two rows", img, nearest);
  renderer->DrawQuad({0, 0, 40, 40}, {1, 1, 1, 1}, &tex);
  QuadDraw lower;
  lower.rect = {100, 0, 40, 40};
  lower.texture = &tex;
  // v counts from the bottom of the image, so 0 to 0.5 is the blue row, stretched over the whole
  // quad.
  lower.uv = {0, 0, 1, 0.5f};  // the image's bottom half only
  renderer->DrawQuad(lower);
  const RgbaImage frame = Frame();
  EXPECT_EQ(At(frame, 20, 35), kRed);
  EXPECT_EQ(At(frame, 20, 5), kBlue);
  EXPECT_EQ(At(frame, 120, 35), kBlue);
  EXPECT_EQ(At(frame, 120, 5), kBlue);
}

TEST_F(RendererTest, ClipKeepsDrawsInsideItsRectangle) {
  renderer->SetClip(Rect{0, 0, 50, 120});
  renderer->DrawQuad({0, 0, 200, 120}, {1, 0, 0, 1});
  // Lifts the clip; left in place, it would cut away the blue quad, which starts at x 150, beyond
  // the clip's right edge at 50.
  renderer->SetClip(std::nullopt);
  renderer->DrawQuad({150, 0, 50, 120}, {0, 0, 1, 1});
  const RgbaImage img = Frame();
  EXPECT_EQ(At(img, 25, 60), kRed);
  EXPECT_EQ(At(img, 100, 60), kBlack);
  EXPECT_EQ(At(img, 175, 60), kBlue);
}

TEST_F(RendererTest, TextDrawsGlyphPixelsInsideItsRectangleAndNothingElsewhere) {
  renderer->SetDefaultFont(&renderer->LoadFont("default", std::filesystem::path(SALON_CONTENT_DIR) / "Fonts" / "DejaVuSans.ttf"));
  const Rect rect{10, 30, 180, 60};
  TextStyle s;
  s.size = 28;
  s.colour = {1, 1, 1, 1};
  TextLayout l = renderer->DrawText("Salon 42", rect, s);
  // The text fits the 180 pixel width at size 28, so the layout must report it as a single
  // unwrapped line.
  EXPECT_EQ(l.lines, std::vector<std::string>{"Salon 42"});
  const RgbaImage img = Frame();
  int inside = 0, white = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const glm::u8vec4 p = At(img, x, y);
      // Whatever is not pure black counts as drawn, soft glyph edges included, so even a faint
      // pixel beyond the rectangle fails the outside check.
      if (p == kBlack) continue;
      if (rect.Contains(static_cast<float>(x), static_cast<float>(y))) ++inside;
      else ++outside;
      if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
    }
  EXPECT_GT(inside, 200);
  EXPECT_GT(white, 50);  // solid glyph cores, not only soft edges
  EXPECT_EQ(outside, 0);
}

TEST_F(RendererTest, NearerMeshesCoverFartherOnesWhateverTheOrder) {
  const GlMesh& quad = renderer->Mesh("test/quad", QuadMesh());
  const glm::mat4 proj = glm::ortho(-1.f, 1.f, -1.f, 1.f, -10.f, 10.f);
  // With no view set the camera looks down -z, so the larger z is nearer: 0.5 covers -0.5. At
  // scale 1 the quad fills only the middle half of the frame each way, which leaves the corner
  // pixel (5, 5) to the far quad at scale 2.
  auto draw = [&](float z, float scale, glm::vec4 colour) {
    MeshDraw d;
    d.model = glm::scale(glm::translate(glm::mat4(1), {0, 0, z}), glm::vec3(scale));
    d.projection = proj;
    d.colour = colour;
    d.lit = false;
    renderer->DrawMesh(quad, d);
  };
  for (bool nearFirst : {false, true}) {
    SCOPED_TRACE(nearFirst ? "near first" : "far first");
    renderer->BeginFrame(target->Size());
    renderer->Clear({0, 0, 0, 1});
    if (nearFirst) draw(0.5f, 1, {0, 1, 0, 1});
    draw(-0.5f, 2, {1, 0, 0, 1});
    if (!nearFirst) draw(0.5f, 1, {0, 1, 0, 1});
    const RgbaImage img = Frame();
    EXPECT_EQ(At(img, kW / 2, kH / 2), kGreen);
    EXPECT_EQ(At(img, 5, 5), kRed);
  }
}

TEST_F(RendererTest, BackFacesAreCulledByTheChosenWindingAndMirrorsSwapIt) {
  const GlMesh& quad = renderer->Mesh("test/quad", QuadMesh());  // counter-clockwise, facing the camera
  // A mirror turns the screen winding round along with the model, so what was a
  // front face stays one and a back face stays one.
  struct Case {
    const char* name;
    bool clockwiseFront, mirrored, cull, shown;
  };
  for (Case c : {Case{"front", false, false, true, true}, Case{"clockwise content", true, false, true, false},
                 Case{"clockwise content mirrored", true, true, true, false},
                 Case{"mirrored", false, true, true, true}, Case{"no culling", true, false, false, true}}) {
    SCOPED_TRACE(c.name);
    renderer->BeginFrame(target->Size());
    renderer->Clear({0, 0, 0, 1});
    MeshDraw d;
    // A negative x scale makes the determinant negative, which is what reverses the winding on
    // screen. At 2 units the quad covers the whole frame, mirrored or not.
    d.model = glm::scale(glm::mat4(1), {c.mirrored ? -2.f : 2.f, 2.f, 1.f});
    d.lit = false;
    d.clockwiseFront = c.clockwiseFront;
    d.cullBack = c.cull;
    renderer->DrawMesh(quad, d);
    // A shown quad is plain white because the draw is unlit and leaves the colour at its default.
    EXPECT_EQ(At(Frame(), kW / 2, kH / 2), c.shown ? glm::u8vec4(255) : kBlack);
  }
}

TEST_F(RendererTest, InstancesDrawWhatSeparateDrawsDrawInOneCallPerWinding) {
  // Lit, turned and unevenly scaled cubes (the normal matrices show in the shading),
  // one of them mirrored, overlapping in depth.
  const GlMesh& cube = renderer->Mesh("test/cube", CubeMesh());
  const glm::mat4 proj = glm::perspective(0.9f, float(kW) / kH, 0.5f, 20.f);
  const glm::mat4 view = glm::translate(glm::mat4(1), {0, 0, -4});
  std::vector<glm::mat4> models;
  for (int i = 0; i < 4; ++i) {
    glm::mat4 m = glm::translate(glm::mat4(1), {-1.5f + i, 0.2f * i, -0.5f * i});
    m = glm::rotate(m, 0.4f + 0.7f * i, glm::normalize(glm::vec3(1, 2, 0.5f * i)));
    // Only i == 2 has a negative scale, so the winding splits the list into the runs {0, 1}, {2}
    // and {3}, which gives the three draw calls expected below.
    models.push_back(glm::scale(m, {1.2f, 0.6f + 0.3f * i, i == 2 ? -0.8f : 0.8f}));
  }
  MeshDraw d;
  d.view = view;
  d.projection = proj;
  d.colour = {0.9f, 0.6f, 0.3f, 1};
  renderer->BeginFrame(target->Size());
  renderer->Clear({0, 0, 0, 1});
  for (const glm::mat4& m : models) {
    d.model = m;
    renderer->DrawMesh(cube, d);
  }
  const RgbaImage separate = Frame();
  renderer->BeginFrame(target->Size());
  renderer->Clear({0, 0, 0, 1});
  // d.model still holds the last cube's matrix from the loop; the equal pictures show that the
  // instances take their place from the list alone.
  renderer->DrawMeshInstances(cube, d, models);
  EXPECT_EQ(renderer->DrawCalls(), 3);  // the mirrored cube between two runs of plain ones
  const RgbaImage instanced = Frame();
  int lit = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) lit += At(separate, x, y) != kBlack;
  // Guards the comparison below: more than 2400 of the 24000 pixels must be drawn, so two empty
  // frames cannot pass as equal.
  EXPECT_GT(lit, kW * kH / 10);
  EXPECT_EQ(instanced.pixels, separate.pixels);
  // The mesh's own draws afterwards read none of the instances' inputs.
  renderer->BeginFrame(target->Size());
  renderer->Clear({0, 0, 0, 1});
  for (const glm::mat4& m : models) {
    d.model = m;
    renderer->DrawMesh(cube, d);
  }
  EXPECT_EQ(Frame().pixels, separate.pixels);
}

TEST_F(RendererTest, LitMeshesAreBrightFacingTheLightAndAmbientAway) {
  const GlMesh& quad = renderer->Mesh("test/quad", QuadMesh());
  MeshDraw d;
  d.model = glm::scale(glm::mat4(1), glm::vec3(2));
  d.colour = {1, 1, 1, 1};
  struct Case {
    // The way the light travels, not the way towards it: the quad's front faces +z, so light going
    // along -z meets it head on.
    glm::vec3 direction;
    int expected;
  };
  // Light 0.5 plus ambient 0.25: 0.75 head on, 0.25 from behind.
  for (Case c : {Case{{0, 0, -1}, 191}, Case{{0, 0, 1}, 64}}) {
    renderer->BeginFrame(target->Size());
    renderer->Clear({0, 0, 0, 1});
    renderer->SetLight({c.direction, glm::vec3(0.5f), glm::vec3(0.25f)});
    renderer->DrawMesh(quad, d);
    const glm::u8vec4 p = At(Frame(), kW / 2, kH / 2);
    // In bytes, 0.75 * 255 = 191.25 and 0.25 * 255 = 63.75; the tolerance of 2 leaves room for
    // rounding.
    EXPECT_NEAR(p.r, c.expected, 2);
    EXPECT_EQ(p.r, p.b);
  }
}

TEST_F(RendererTest, MeshesAndTexturesUploadOncePerKey) {
  int made = 0;
  // Counts its runs, so the test can tell a mesh found under its key from one built again.
  auto make = [&made] {
    ++made;
    return CubeMesh();
  };
  GlMesh& a = renderer->Mesh("cube", make);
  GlMesh& b = renderer->Mesh("cube", make);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(made, 1);
  // Six faces of two triangles with three indices each.
  EXPECT_EQ(a.IndexCount(), 36);
  EXPECT_EQ(renderer->FindMesh("sphere"), nullptr);
  // Releasing forgets the key, so the next Mesh call runs the maker a second time. The references
  // a and b are not used after this point.
  renderer->ReleaseMesh("cube");
  EXPECT_EQ(renderer->FindMesh("cube"), nullptr);
  renderer->Mesh("cube", make);
  EXPECT_EQ(made, 2);

  int images = 0;
  auto image = [&images] {
    ++images;
    return RgbaImage::Filled(4, 4, {1, 2, 3, 4});
  };
  EXPECT_EQ(&renderer->Texture("t", image), &renderer->Texture("t", image));
  EXPECT_EQ(images, 1);
  EXPECT_EQ(renderer->FindTexture("t")->Width(), 4);

  MeshData grown = CubeMesh();
  renderer->DynamicMesh("particles", QuadMesh());
  // Unlike Mesh, a dynamic mesh takes new data under a key already in use: the quad's 6 indices
  // give way to the cube's 36.
  EXPECT_EQ(renderer->DynamicMesh("particles", grown).IndexCount(), 36);
}

TEST_F(RendererTest, BadUploadsAndDrawsAreErrorsNamingTheirKey) {
  MeshData bad = QuadMesh();
  // Index 0 is a valid vertex, so the fault is the count alone: 7 indices do not make whole
  // triangles.
  bad.indices.push_back(0);
  EXPECT_THROW(renderer->Mesh("Meshes/Broken", bad), ViewerError);
  RgbaImage wrong = RgbaImage::Filled(4, 4, kRed);
  // One byte short of the 4 * 4 * 4 = 64 that the image's size calls for.
  wrong.pixels.pop_back();
  try {
    renderer->Texture("Textures/Cut", wrong);
    FAIL() << "no error";
  } catch (const ViewerError& e) {
    EXPECT_NE(std::string(e.what()).find("Textures/Cut"), std::string::npos);
  }
  const GlMesh& quad = renderer->Mesh("quad", QuadMesh());
  MeshDraw past;
  // 3 + 6 = 9 runs past the quad's 6 indices.
  past.firstIndex = 3;
  past.indexCount = 6;
  EXPECT_THROW(renderer->DrawMesh(quad, past), ViewerError);
  // Throws because this test sets no default font; the fixture's new renderer for each test keeps
  // fonts set elsewhere from reaching it.
  TextStyle noFont;
  EXPECT_THROW(renderer->DrawText("x", {0, 0, 10, 10}, noFont), ViewerError);
}

}  // namespace
}  // namespace salon::app::viewer

namespace salon::app::viewer {
namespace {

// Draws on a GL ES 3.0 context; a skip inside leaves early with a note.
void DrawOnAnEsContext() {
  WindowOptions o;
  o.width = 64;
  o.height = 64;
  o.hidden = true;
  o.preferEs = true;
  std::unique_ptr<Window> window;
  try {
    window = std::make_unique<Window>(o);
  } catch (const NoDisplayError& e) {
    GTEST_SKIP() << e.what();
  }
  // Preferring ES does not guarantee it, so the context actually obtained is checked. GTEST_SKIP
  // returns from this function only.
  if (!window->Gl().es) GTEST_SKIP() << "no GL ES context here: " << window->Gl().version;
  {
    // The inner block destroys the renderer and the framebuffer before the window and its context.
    Renderer renderer;
    renderer.SetDefaultFont(&renderer.LoadFont("default", std::filesystem::path(SALON_CONTENT_DIR) / "Fonts" / "DejaVuSans.ttf"));
    Framebuffer target(64, 64);
    target.Bind();
    renderer.BeginFrame(target.Size());
    renderer.Clear({0, 0, 0, 1});
    MeshDraw d;
    d.model = glm::scale(glm::mat4(1), glm::vec3(1.0f));
    d.colour = {0, 0, 1, 1};
    d.lit = false;
    renderer.DrawMesh(renderer.Mesh("quad", QuadMesh()), d);
    renderer.DrawQuad({0, 0, 16, 16}, {1, 0, 0, 1});
    renderer.DrawText("Hi", {0, 32, 64, 32}, TextStyle{});
    const RgbaImage img = renderer.ReadFrame();
    // Row 32 from the top is row 31 from the bottom, just below the text's rectangle, so the blue
    // quad shows there undisturbed.
    EXPECT_EQ(img.At(32, 32), kBlue);
    EXPECT_EQ(img.At(4, 63 - 4), kRed);
    // A skinned quad: its one joint carries it into the top-right quarter.
    MeshData skinnedQuad = QuadMesh();
    // Each vertex follows joint 0 with full weight, so the joint's matrix moves the quad as a
    // whole, without bending it.
    skinnedQuad.joints.assign(skinnedQuad.positions.size(), glm::vec4(0));
    skinnedQuad.weights.assign(skinnedQuad.positions.size(), glm::vec4(1, 0, 0, 0));
    const glm::mat4 joint = glm::translate(glm::mat4(1), glm::vec3(0.5f, 0.5f, 0));
    d.colour = {0, 1, 0, 1};
    d.joints = &joint;
    d.jointCount = 1;
    renderer.DrawMesh(renderer.Mesh("skinned quad", skinnedQuad), d);
    const RgbaImage after = renderer.ReadFrame();
    EXPECT_EQ(after.At(60, 3), kGreen);
    // The frame was not cleared after the first read. The blue quad spans pixels 16 to 47 each way
    // and the green one starts at 32, so this point, 19 rows up, is still blue.
    EXPECT_EQ(after.At(20, 44), kBlue);
    // Instances: two small quads in the bottom-left and top-right corners.
    MeshDraw plain;
    plain.colour = {1, 0, 1, 1};
    plain.lit = false;
    // A quarter-size quad is 8 pixels wide in this 64 pixel frame. Centred at 0.75 it lies around
    // pixel 56, on top of the green quad; at -0.75 it lies around pixel 8, on the red one.
    const glm::mat4 corners[] = {glm::translate(glm::mat4(1), {-0.75f, -0.75f, 0}) * glm::scale(glm::mat4(1), glm::vec3(0.25f)),
                                 glm::translate(glm::mat4(1), {0.75f, 0.75f, 0}) * glm::scale(glm::mat4(1), glm::vec3(0.25f))};
    renderer.DrawMeshInstances(renderer.Mesh("quad", QuadMesh()), plain, corners);
    const RgbaImage instanced = renderer.ReadFrame();
    EXPECT_EQ(instanced.At(8, 63 - 8), glm::u8vec4(255, 0, 255, 255));
    EXPECT_EQ(instanced.At(56, 8), glm::u8vec4(255, 0, 255, 255));
  }
}

// The same shader bodies must build on GL ES 3.0, where phones are. The drawing
// runs in a child process that leaves with _exit: once the ES driver's libraries
// are unloaded, the leak checker's scan at exit can read a stale thread-local
// slot and crash, which says nothing about the renderer.
TEST(RendererOnGlEs, TheShadersBuildAndDrawOnAnEsContext) {
  testing::TestDisplay::Ensure();
  EXPECT_EXIT(
      {
        DrawOnAnEsContext();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace salon::app::viewer
