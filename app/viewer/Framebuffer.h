#pragma once
// Offscreen drawing: a framebuffer object of a given size whose pixels can
// be read back, so screenshots do not depend on a visible window.

#include <string>

#include <glm/vec2.hpp>

#include "app/viewer/Gl.h"
#include "app/viewer/GlTexture.h"
#include "app/viewer/RgbaImage.h"

namespace salon::app::viewer {

class Framebuffer {
 public:
  // Make an RGBA8 colour target with depth and stencil; raises ViewerError when incomplete.
  Framebuffer(int width, int height);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // Draw into this framebuffer from now on.
  void Bind() const;
  // Draw into the window's framebuffer from now on.
  static void BindDefault();
  // Return the pixels (top row first).
  RgbaImage Read() const;
  // Return the size in pixels.
  glm::ivec2 Size() const { return {width_, height_}; }
  // Return the colour texture (to draw the result elsewhere).
  GLuint ColourTexture() const { return colour_; }

 private:
  int width_, height_;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
};

// A texture that is drawn into and then drawn with: a camera's render target,
// the game's portrait frame inside a landscape window.
class TextureTarget {
 public:
  // Make an RGBA8 texture of `width` x `height` with its own depth buffer; raises ViewerError when incomplete.
  TextureTarget(std::string name, int width, int height);
  ~TextureTarget();
  TextureTarget(const TextureTarget&) = delete;
  TextureTarget& operator=(const TextureTarget&) = delete;

  // Draw into the texture from now on.
  void Bind() const;
  // Return the texture, to draw it with.
  const GlTexture& Texture() const { return texture_; }
  // Return the size in pixels.
  glm::ivec2 Size() const { return {texture_.Width(), texture_.Height()}; }

 private:
  GlTexture texture_;
  GLuint fbo_ = 0, depth_ = 0;
};

// Return the framebuffer now bound (to bind it again after drawing elsewhere).
GLuint BoundFramebuffer();

// Return the pixels of a rectangle of the bound framebuffer (top row first).
RgbaImage ReadPixels(int x, int y, int width, int height);

}  // namespace salon::app::viewer
