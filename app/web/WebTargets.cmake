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
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  "SHELL:--pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/page-pre.js")
set_property(TARGET salon-play APPEND PROPERTY LINK_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/web/page-pre.js")
