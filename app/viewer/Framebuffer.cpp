/*
 * Builds framebuffer objects to draw into and reads their pixels back. Framebuffer owns its colour
 * texture, while TextureTarget draws into a GlTexture it holds; both get depth and stencil from
 * AttachDepth and report failure through Incomplete. Everything works on GL's current binding:
 * constructing a Framebuffer leaves the default one bound, whereas TextureTarget and Read put the
 * earlier one back. ReadPixels takes whatever is bound.
 */
#include "app/viewer/Framebuffer.h"

#include <cstring>
#include <string>

namespace salon::app::viewer {

namespace {

// Give the bound framebuffer a depth and stencil buffer of that size; return its completeness.
GLenum AttachDepth(int width, int height, GLuint& depth) {
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // One packed buffer fills both the depth and the stencil attachment points.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

// Free an incomplete framebuffer's objects and raise the viewer error naming it.
[[noreturn]] void Incomplete(int width, int height, const char* what, GLenum status, GLuint depth, GLuint fbo) {
  // Called from constructors, whose destructor does not run after a throw, so the names must be
  // freed here.
  glDeleteRenderbuffers(1, &depth);
  glDeleteFramebuffers(1, &fbo);
  throw ViewerError("the " + std::to_string(width) + " x " + std::to_string(height) + " " + what +
                    " is incomplete (status " + std::to_string(status) + ")");
}

}  // namespace

Framebuffer::Framebuffer(int width, int height) : width_(width), height_(height) {
  // Checked before any GL object exists, so this throw leaves nothing to free.
  if (width <= 0 || height <= 0)
    throw ViewerError("framebuffer size must be positive, got " + std::to_string(width) + " x " +
                      std::to_string(height));
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenTextures(1, &colour_);
  glBindTexture(GL_TEXTURE_2D, colour_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The texture has a single level, and GL's default minifying filter expects mipmaps: without
  // this, sampling it would treat it as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
  const GLenum status = AttachDepth(width, height, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // Incomplete knows only the depth buffer and framebuffer, so the colour texture goes first,
    // here.
    glDeleteTextures(1, &colour_);
    Incomplete(width, height, "offscreen framebuffer", status, depth_, fbo_);
  }
}

Framebuffer::~Framebuffer() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteTextures(1, &colour_);
  glDeleteFramebuffers(1, &fbo_);
}

void Framebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void Framebuffer::BindDefault() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

RgbaImage Framebuffer::Read() const {
  GLint previous = 0;
  // Reading needs this framebuffer bound; remembering the current one lets a caller read in the
  // middle of drawing elsewhere.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  Bind();
  RgbaImage img = ReadPixels(0, 0, width_, height_);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return img;
}

namespace {
RgbaImage Blank(int width, int height) {
  // Runs inside TextureTarget's initialiser list, so a bad size is refused before the texture is
  // made.
  if (width <= 0 || height <= 0)
    throw ViewerError("a texture target's size must be positive, got " + std::to_string(width) + " x " +
                      std::to_string(height));
  RgbaImage img;
  img.width = width;
  img.height = height;
  // Widened to size_t before multiplying, so large sizes do not overflow int. The zeros make the
  // image transparent black.
  img.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  return img;
}
}  // namespace

TextureTarget::TextureTarget(std::string name, int width, int height)
    : texture_(std::move(name), Blank(width, height), TextureOptions{.mipmaps = false}) {
  const GLuint previous = BoundFramebuffer();
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_.Id(), 0);
  const GLenum status = AttachDepth(width, height, depth_);
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
  // texture_ is already a complete member here, so the throw destroys it without help; only the
  // depth buffer and framebuffer need freeing.
  if (status != GL_FRAMEBUFFER_COMPLETE) Incomplete(width, height, "texture target", status, depth_, fbo_);
}

TextureTarget::~TextureTarget() {
  glDeleteRenderbuffers(1, &depth_);
  glDeleteFramebuffers(1, &fbo_);
}

void TextureTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

GLuint BoundFramebuffer() {
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  return static_cast<GLuint>(bound);
}

RgbaImage ReadPixels(int x, int y, int width, int height) {
  RgbaImage img;
  img.width = width;
  img.height = height;
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
  // Rows must follow each other without padding to match `row`. Under an alignment of 8, a 3-pixel
  // row would take 16 bytes instead of 12 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // x and y count from the bottom-left corner, although the result is stored top row first.
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  CheckGl("reading pixels");
  // GL's first row is the bottom one; images are stored top row first.
  img.pixels.resize(bottomUp.size());
  // With height 3, output row 0 copies GL row 2, row 1 copies row 1 and row 2 copies row 0.
  for (int r = 0; r < height; ++r)
    std::memcpy(img.pixels.data() + row * static_cast<size_t>(r),
                bottomUp.data() + row * static_cast<size_t>(height - 1 - r), row);
  return img;
}

}  // namespace salon::app::viewer
