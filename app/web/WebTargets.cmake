# The browser build's two programs (included by app/CMakeLists.txt under emscripten):
#  build/web-sim/salon.js   the headless runner (`salon sim`, `salon check`) for node,
#                           on the machine's own files (tools/web-sim.sh runs it);
#  build/web/salon.js       the page's game: salon-play, `salon play` in the canvas
#                           (app/web/index.html starts it; tools/web.sh packs the content).

set_target_properties(salon PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SALON_WEB_SIM_DIR}")
target_link_options(salon PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/sim-pre.js")
set_property(TARGET salon APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/sim-pre.js")

set_target_properties(salon-play PROPERTIES OUTPUT_NAME salon SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${SALON_WEB_PAGE_DIR}")
target_link_options(salon-play PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # SDL2's audio resumes the browser's audio context on the first touch (as emscripten's own SDL2 port links it).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_SOURCE_DIR}/web/library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,addRunDependency,removeRunDependency,ccall,cwrap,UTF8ToString]"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page-pre.js")
set_property(TARGET salon-play APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/page-pre.js")
target_sources(salon-play PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/web/PageHooks.cpp")
target_link_options(salon-play PRIVATE "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_salon_page_open_events,_salon_page_screen,_salon_page_frame]")

# The rest of the page: index.html, the content pack, and gzip copies of the program for the server.
file(GLOB_RECURSE _salon_content_files CONFIGURE_DEPENDS "${SALON_CONTENT_DIR}/*")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT "${SALON_WEB_PAGE_DIR}/content.pack" "${SALON_WEB_PAGE_DIR}/content.pack.gz"
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/web/pack_content.py" --content "${SALON_CONTENT_DIR}"
          --root "${SALON_CONTENT_DIR}" --out "${SALON_WEB_PAGE_DIR}/content.pack"
  DEPENDS ${_salon_content_files} "${CMAKE_CURRENT_SOURCE_DIR}/web/pack_content.py"
  COMMENT "Packing the content for the page")
add_custom_command(
  OUTPUT "${SALON_WEB_PAGE_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html" "${SALON_WEB_PAGE_DIR}/index.html"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/index.html")
add_custom_command(
  OUTPUT "${SALON_WEB_PAGE_DIR}/salon.wasm.gz" "${SALON_WEB_PAGE_DIR}/salon.js.gz"
  COMMAND gzip -9 -n -k -f "${SALON_WEB_PAGE_DIR}/salon.wasm" "${SALON_WEB_PAGE_DIR}/salon.js"
  DEPENDS salon-play
  COMMENT "Compressing the page's program")
add_custom_target(salon-web-page ALL DEPENDS "${SALON_WEB_PAGE_DIR}/content.pack.gz" "${SALON_WEB_PAGE_DIR}/index.html"
  "${SALON_WEB_PAGE_DIR}/salon.wasm.gz")
