// The browser build's stand-in for libepoxy: the page has one GL API, WebGL 2,
// which emscripten offers as GL ES 3.0 (GLES3/gl3.h), linked directly. The
// viewer's GL code (app/viewer/Gl.h) includes <epoxy/gl.h> and asks epoxy
// what the context is; here the answer is always "GL ES 3.0".
// Only the web build puts app/web/include on the include path (app/web/Web.cmake).
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
