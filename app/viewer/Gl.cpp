/*
 * Describes the current GL context, picks the matching shader preamble and turns GL's error flags
 * into exceptions. Each function needs a current context.
 */
#include "app/viewer/Gl.h"

#include <cstdio>

namespace salon::app::viewer {

GlInfo QueryGl() {
  GlInfo info;
  auto str = [](GLenum e) {
    // glGetString returns null on failure, from which a std::string must not be built.
    const auto* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "");
  };
  info.version = str(GL_VERSION);
  info.renderer = str(GL_RENDERER);
  info.shadingLanguage = str(GL_SHADING_LANGUAGE_VERSION);
  info.es = !epoxy_is_desktop_gl();
  // epoxy packs the version as ten times major plus minor: 33 splits into 3 and 3.
  int v = epoxy_gl_version();
  info.major = v / 10;
  info.minor = v % 10;
  return info;
}

const char* ShaderHeader() {
  // Precision statements are legal (and ignored) in GLSL 3.30, required in ES.
  if (epoxy_is_desktop_gl()) return "#version 330 core\nprecision highp float;\nprecision highp int;\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

void CheckGl(const char* what) {
  GLenum first = glGetError();
  if (first == GL_NO_ERROR) return;
  // GL may hold several error flags; any left over would be blamed on a later, unrelated check.
  while (glGetError() != GL_NO_ERROR) {
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%04x", first);
  throw ViewerError(std::string("GL error ") + code + " in " + what);
}

}  // namespace salon::app::viewer
