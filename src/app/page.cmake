# The page's program, built by emscripten from the same source lists (make
# web configures the whole project with emscripten's toolchain, which lands
# here), with its one front end, the browser's host. The page's other files
# are the browser front end's (src/host/browser/).
set(KUKU_WEB_INPUTS "" CACHE PATH "src/tools/web of the native build")
set(font ${KUKU_WEB_INPUTS}/drill_text_font.cpp)
if(NOT EXISTS "${font}")
  message(FATAL_ERROR "kuku: KUKU_WEB_INPUTS must name the web/ folder the native build made for the page")
endif()

include(${PROJECT_SOURCE_DIR}/src/sources.cmake)
set(sources ${KUKU_CORE_SOURCES} ${KUKU_COMPOSITOR_SOURCES} ${KUKU_BROWSER_KEYS_SOURCES}
            ${KUKU_BROWSER_NARRATION_SOURCES} host/browser/browser_host.cpp app/page_words.cpp app/page_main.cpp)
list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/src/)

add_executable(kuku_page ${sources} ${font})
set_target_properties(kuku_page PROPERTIES OUTPUT_NAME kuku RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/site
                                           SUFFIX .js)
target_include_directories(kuku_page PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kuku_page PRIVATE kuku_warnings)
# Objects and whatever they record of their sources are named by their place
# in the project, so two clones build the same bytes.
target_compile_options(kuku_page PRIVATE -Oz -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                                         -ffile-prefix-map=${KUKU_WEB_INPUTS}/=generated/)
target_link_options(kuku_page PRIVATE
  -Oz
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_main,_kuku_key,_kuku_canvas_size
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sINCOMING_MODULE_JS_API=[instantiateWasm]
  -sTEXTDECODER=2)
