# The browser build (tools/web.sh, the `web` preset): included by the
# top-level CMakeLists under emscripten in place of its find_package calls.
# The libraries come from build/web-deps/prefix (app/web/deps, built by
# tools/web.sh from Debian's source packages); the header-only ones are
# Debian's own headers, reached through links in the build folder so that
# nothing else of /usr/include comes before emscripten's C library.

set(SALON_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "The browser build's libraries (tools/web.sh builds them from app/web/deps)")
set(SALON_WEB_PAGE_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes (index.html, salon.js, salon.wasm, the content pack)")
set(SALON_WEB_SIM_DIR "${PROJECT_SOURCE_DIR}/build/web-sim" CACHE PATH "Where the headless runner for node goes")
foreach(lib BulletDynamics BulletCollision LinearMath SDL2 SDL2_mixer imgui simdjson)
  if(NOT EXISTS "${SALON_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "The browser build needs ${SALON_WEB_DEPS}/lib/lib${lib}.a: run tools/web.sh --build-only, which builds it")
  endif()
endforeach()

# Debian's header-only libraries, one link each.
set(_web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${_web_headers}")
foreach(h glm nlohmann fmt CLI stb tiny_gltf.h)
  if(NOT EXISTS "/usr/include/${h}")
    message(FATAL_ERROR "The browser build needs Debian's /usr/include/${h}: run tools/install-deps.sh")
  endif()
  if(NOT EXISTS "${_web_headers}/${h}")
    file(CREATE_LINK "/usr/include/${h}" "${_web_headers}/${h}" SYMBOLIC)
  endif()
endforeach()

# Every file: exceptions on (emscripten turns them off by default); the
# compatibility headers for what libc++ 13 lacks (<coroutine>, floating-point
# from_chars) and the GL stand-in come before the system's.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/engine/runtime/compat" "${PROJECT_SOURCE_DIR}/app/web/include")

function(_salon_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}"
                                           INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${_web_headers}")
endfunction()
_salon_web_interface(glm::glm)
_salon_web_interface(nlohmann_json::nlohmann_json)
_salon_web_interface(fmt::fmt-header-only)
set_property(TARGET fmt::fmt-header-only PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
_salon_web_interface(CLI11::CLI11)
_salon_web_interface(TinyGLTF::TinyGLTF)
set(STB_INCLUDE_DIRS "${_web_headers}/stb")

set(BULLET_INCLUDE_DIRS "${SALON_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARIES "${SALON_WEB_DEPS}/lib/libBulletDynamics.a" "${SALON_WEB_DEPS}/lib/libBulletCollision.a"
    "${SALON_WEB_DEPS}/lib/libLinearMath.a")

add_library(simdjson::simdjson STATIC IMPORTED GLOBAL)
set_target_properties(simdjson::simdjson PROPERTIES IMPORTED_LOCATION "${SALON_WEB_DEPS}/lib/libsimdjson.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SALON_WEB_DEPS}/include/simdjson")

# The viewer's libraries, under the names app/CMakeLists.txt links.
add_library(SDL2::SDL2 STATIC IMPORTED GLOBAL)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${SALON_WEB_DEPS}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SALON_WEB_DEPS}/include/SDL2")
add_library(SDL2_mixer::SDL2_mixer STATIC IMPORTED GLOBAL)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES IMPORTED_LOCATION "${SALON_WEB_DEPS}/lib/libSDL2_mixer.a"
  INTERFACE_LINK_LIBRARIES SDL2::SDL2)
add_library(PkgConfig::IMGUI STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::IMGUI PROPERTIES IMPORTED_LOCATION "${SALON_WEB_DEPS}/lib/libimgui.a"
  INTERFACE_INCLUDE_DIRECTORIES "${SALON_WEB_DEPS}/include/imgui" INTERFACE_LINK_LIBRARIES SDL2::SDL2)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)  # the stand-in header above; WebGL 2 itself
set_target_properties(PkgConfig::EPOXY PROPERTIES INTERFACE_LINK_OPTIONS "-sMIN_WEBGL_VERSION=2;-sMAX_WEBGL_VERSION=2")
set(EPOXY_FOUND TRUE)
set(IMGUI_FOUND TRUE)
