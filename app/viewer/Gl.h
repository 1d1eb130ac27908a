#pragma once
// The GL API of the viewer, loaded by libepoxy, and the viewer's errors.
//
// Shaders stay within the subset shared by desktop GL 3.3 core and GL ES 3.0:
// the bodies are written once and ShaderHeader() puts the version line of the
// current context in front of them.

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace salon::app::viewer {

// Raised when the viewer cannot do what it was asked (no GL context, a shader
// that fails to build, bad mesh or texture data, a file it cannot write).
class ViewerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the current GL context is.
struct GlInfo {
  std::string version, renderer, shadingLanguage;
  int major = 0, minor = 0;
  bool es = false;
};

// Return what the current context is.
GlInfo QueryGl();
// Return the first lines of every shader for the current context (version, precision).
const char* ShaderHeader();
// Raise ViewerError naming `what` when GL has recorded an error.
void CheckGl(const char* what);

}  // namespace salon::app::viewer
