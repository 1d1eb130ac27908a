/*
 * Draws a test picture that exercises the renderer: lit meshes, a textured quad, filled bars, text
 * and a pointer mark. The constructor registers meshes, textures and a font under fixed names, and
 * Draw looks them up by the same names each frame. The motion comes from the clock that Advance
 * moves; frame size, pointer and the last frame's duration are the other inputs. Shapes go first,
 * then the flat interface in pixels, later items over earlier ones.
 */
#include "app/viewer/ViewerDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "app/viewer/Primitives.h"

namespace salon::app::viewer {
namespace {

// Cells are 8 pixels wide, and a cell is pink when its column and row numbers add up to an even
// number: pixel (8, 8) is in cell (1, 1), sum 2, so pink.
RgbaImage Checker() {
  RgbaImage img = RgbaImage::Filled(64, 64, {255, 255, 255, 255});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (((x / 8) + (y / 8)) % 2 == 0) img.Set(x, y, {236, 112, 168, 255});
  // A dark band along the top rows shows which way up the image is drawn.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 64; ++x) img.Set(x, y, {60, 40, 90, 255});
  return img;
}

RgbaImage Disc() {
  // The clear pixels are white too, so blending between neighbours at the rim cannot darken it.
  RgbaImage img = RgbaImage::Filled(64, 64, {255, 255, 255, 0});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // 31.5 is the middle of 64 pixels numbered 0 to 63.
      const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
      // Alpha falls from 1 to 0 between 30 and 31 pixels from the centre, which smooths the edge:
      // at 30.5 it is 0.5, stored as 127.
      const float a = std::clamp(31.f - d, 0.f, 1.f);
      img.Set(x, y, {255, 255, 255, static_cast<uint8_t>(a * 255)});
    }
  return img;
}

constexpr const char* kWelcome =
    "Welcome to the salon! Every customer wants something different: listen, cut, colour and style, "
    "then collect your tips.";

}  // namespace

ViewerDemo::ViewerDemo(Renderer& renderer, const std::string& contentDir) : renderer_(renderer) {
  // Draw dereferences what it finds under these names without a check, so a name changed here must
  // change there too.
  renderer_.Mesh("demo/cube", CubeMesh());
  renderer_.Mesh("demo/sphere", [] { return SphereMesh(40, 20); });
  renderer_.Texture("demo/checker", Checker());
  renderer_.Texture("demo/disc", Disc(), TextureOptions{.mipmaps = false});
  const Font& font = renderer_.LoadFont("default", std::filesystem::path(contentDir) / "Fonts" / "DejaVuSans.ttf");
  // A default font that is already set stays.
  if (!renderer_.DefaultFont()) renderer_.SetDefaultFont(&font);
}

void ViewerDemo::Draw(glm::ivec2 size, const PointerState& pointer, double frameSeconds) {
  const auto t = static_cast<float>(time_);
  Renderer& r = renderer_;
  r.Clear({0.95f, 0.90f, 0.93f, 1});

  // -- shapes --
  const float aspect = static_cast<float>(size.x) / static_cast<float>(std::max(size.y, 1));
  // The height is raised to at least 1 for the aspect, so a frame of height 0 does not divide by
  // zero.
  const glm::mat4 proj = glm::perspective(glm::radians(45.f), aspect, 0.1f, 50.f);
  // The camera looks straight ahead from 9 units away. At depth 0 it sees 9 * tan(22.5°), about
  // 3.7 units, above and below height 1.6.
  const glm::mat4 view = glm::lookAt(glm::vec3(0, 1.6f, 9.f), glm::vec3(0, 1.6f, 0), glm::vec3(0, 1, 0));
  const GlMesh& cube = *r.FindMesh("demo/cube");
  const GlMesh& sphere = *r.FindMesh("demo/sphere");
  const GlTexture& checker = *r.FindTexture("demo/checker");
  // The matrix scales first, then turns, then moves, so each shape spins about its own centre. A
  // negative speed turns it the other way.
  auto spin = [t](glm::vec3 at, float speed, float scale) {
    glm::mat4 m = glm::translate(glm::mat4(1), at);
    m = glm::rotate(m, t * speed, glm::normalize(glm::vec3(0.3f, 1, 0.2f)));
    return glm::scale(m, glm::vec3(scale));
  };
  r.DrawMesh(cube, spin({-1.2f, 2.5f, 0}, 1.1f, 1.0f), view, proj, {0.90f, 0.25f, 0.30f, 1});
  r.DrawMesh(sphere, spin({1.2f, 2.5f, 0}, 0.7f, 1.2f), view, proj, {0.30f, 0.75f, 0.45f, 1});
  r.DrawMesh(cube, spin({-0.4f, 4.0f, -1.0f}, -0.6f, 1.1f), view, proj, {1, 1, 1, 1}, &checker);
  r.DrawMesh(sphere, spin({1.4f, 4.2f, -1.5f}, 0.4f, 0.8f), view, proj, {0.30f, 0.45f, 0.95f, 1});

  // -- interface --
  const auto w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  TextStyle title;
  title.size = 40;
  title.colour = {0.25f, 0.15f, 0.35f, 1};
  title.hAlign = HAlign::Centre;
  // Pixel y grows upwards, so positions from the top subtract from h: at height 960 the title
  // spans 890 to 950.
  r.DrawText("Salon viewer", {0, h - 70, w, 60}, title);

  TextStyle small;
  small.size = 16;
  small.colour = {0.3f, 0.3f, 0.3f, 1};
  char line[64];
  // snprintf cuts the text to fit the buffer and always ends it with a zero.
  std::snprintf(line, sizeof line, "t = %.2f s   frame %.1f ms", time_, frameSeconds * 1e3);
  r.DrawText(line, {12, h - 100, w - 24, 24}, small);

  // A textured quad (dark band on top) and a radial fill over it.
  r.DrawQuad({24, 330, 150, 150}, {1, 1, 1, 1}, &checker);
  QuadDraw radial;
  radial.rect = {194, 350, 110, 110};
  radial.colour = {0.35f, 0.55f, 0.95f, 1};
  radial.fill = FillMethod::Radial360;
  radial.fillOrigin = 2;
  // Swings between 0.05 and 0.95, so the disc of fill is never quite empty or full.
  radial.fillAmount = 0.5f + 0.45f * std::sin(t * 0.9f);
  r.DrawQuad(radial);

  // Filled bars: horizontal from the left, vertical from the bottom.
  r.DrawQuad({324, 350, 192, 36}, {0.25f, 0.22f, 0.28f, 1});
  QuadDraw bar;
  // Inset by 4 pixels on each side of the dark quad before it, which stays visible as a frame.
  bar.rect = {328, 354, 184, 28};
  bar.colour = {0.98f, 0.75f, 0.20f, 1};
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.5f + 0.5f * std::sin(t * 1.3f);
  r.DrawQuad(bar);
  r.DrawQuad({324, 400, 36, 80}, {0.25f, 0.22f, 0.28f, 1});
  // Starts as a copy of the bar; everything that differs is set below, and a later change to the
  // bar carries over.
  QuadDraw column = bar;
  column.rect = {328, 404, 28, 72};
  column.colour = {0.40f, 0.80f, 0.55f, 1};
  column.fill = FillMethod::Vertical;
  column.fillAmount = 0.5f + 0.5f * std::cos(t * 0.8f);
  r.DrawQuad(column);

  // Wrapped, centred text on a panel.
  const Rect panel{24, 40, w - 48, 270};
  r.DrawQuad(panel, {1, 1, 1, 0.85f});
  TextStyle body;
  body.size = 26;
  body.colour = {0.15f, 0.12f, 0.20f, 1};
  body.hAlign = HAlign::Centre;
  body.vAlign = VAlign::Middle;
  r.DrawText(kWelcome, {panel.x + 16, panel.y + 16, panel.width - 32, panel.height - 32}, body);

  // Where the pointer is held.
  if (pointer.held) {
    // Subtracting half of 32 centres the mark on the pointer. Coming last, it lies over everything
    // else.
    r.DrawQuad({pointer.position.x - 16, pointer.position.y - 16, 32, 32}, {0.1f, 0.1f, 0.1f, 0.5f},
               r.FindTexture("demo/disc"));
  }
}

}  // namespace salon::app::viewer
