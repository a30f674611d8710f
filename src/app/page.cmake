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
set(sources ${KUKU_CORE_SOURCES} ${KUKU_COMPOSITOR_SOURCES} ${KUKU_TYPED_CHARACTERS_SOURCES}
            ${KUKU_BROWSER_KEYS_SOURCES} ${KUKU_BROWSER_NARRATION_SOURCES} host/browser/browser_host.cpp
            ${KUKU_RECORD_INDEXEDDB_SOURCES} record_indexeddb/indexeddb_store.cpp app/page_words.cpp
            app/page_main.cpp)
list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/src/)

add_executable(kuku_page ${sources} ${font})
# Linked into program/: the page is made of it (src/host/browser/).
set_target_properties(kuku_page PROPERTIES OUTPUT_NAME kuku RUNTIME_OUTPUT_DIRECTORY ${KUKU_PAGE_PROGRAM}
                                           SUFFIX .js)
target_include_directories(kuku_page PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(kuku_page PRIVATE kuku_warnings)
# Objects and whatever they record of their sources are named by their place
# in the project, so two clones build the same bytes.
target_compile_options(kuku_page PRIVATE -Oz -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                                         -ffile-prefix-map=${KUKU_WEB_INPUTS}/=generated/)
# The picture is drawn at the canvas's size, a million pixels on a phone, at
# every change: its code is built for speed, the rest for size. -Oz inlines
# nothing (emscripten adds -fno-inline-functions, which a later -O2 leaves
# on): the scaler's loops called std::max and set each element through a
# function.
set(picture ${KUKU_COMPOSITOR_SOURCES} host/browser/browser_host.cpp)
list(TRANSFORM picture PREPEND ${PROJECT_SOURCE_DIR}/src/)
set_source_files_properties(${picture} TARGET_DIRECTORY kuku_page PROPERTIES COMPILE_OPTIONS "-O2;-finline-functions")
# Asyncify takes every function that allocates or calls through a pointer for
# one that may wait, and makes it able to unwind, which makes the wasm larger
# and slower. These never wait: the allocator, the type checks of the C++
# runtime, the narrator (whose glyph words are a pointer), the page's words
# and the whole picture (the scaler, the compositor), drawn between waits;
# the record's keeper and summary, and the page's record but its reading. Names are the wasm's, with '.' for a space.
set(never_waits "operator.new*" "std::__2::__libcpp_allocate*" "__cxxabiv1::*"
                "host::browser::Narrator::*" "host::browser::BrowserHost::present*" "view::*" "app::*"
                "record::Keeper::*" "record::summarize*" "record::answers_of_csv*"
                "record_indexeddb::(anonymous.namespace)::*" "record_indexeddb::additions_of*" "kuku_csv" "kuku_import"
                "record_indexeddb::IndexedDbStore::*_session*" "record_indexeddb::IndexedDbStore::add_answer*"
                "record_indexeddb::IndexedDbStore::answers*" "record_indexeddb::IndexedDbStore::sessions*"
                "record_indexeddb::IndexedDbStore::summary*" "record::fact_table*")
list(JOIN never_waits "\n" never_waits)
file(CONFIGURE OUTPUT never_waits.txt CONTENT "${never_waits}\n")
set_property(TARGET kuku_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/never_waits.txt)
target_link_options(kuku_page PRIVATE
  -Oz
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=16384
  -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_BINARY_DIR}/never_waits.txt
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sEXPORTED_FUNCTIONS=_main,_kuku_key,_kuku_text,_kuku_canvas_size,_kuku_page_left,_kuku_page_back,_kuku_csv,_kuku_import
  -sEXPORTED_RUNTIME_METHODS=ccall
  -sINCOMING_MODULE_JS_API=[instantiateWasm]
  -sTEXTDECODER=2
  # A small allocator: the program allocates little and seldom.
  -sMALLOC=emmalloc)
# emscripten's JavaScript is shortened only as far as its spaces; terser
# shortens its names as well, all but Module, which page.js sets up for it.
# A slow phone fetches less.
add_custom_command(TARGET kuku_page POST_BUILD BYPRODUCTS ${KUKU_PAGE_PROGRAM}/kuku.wasm
  COMMAND ${KUKU_TERSER} ${KUKU_PAGE_PROGRAM}/kuku.js --compress --toplevel --mangle reserved=[Module]
          -o ${KUKU_PAGE_PROGRAM}/kuku.short.js
  COMMAND ${CMAKE_COMMAND} -E rename ${KUKU_PAGE_PROGRAM}/kuku.short.js ${KUKU_PAGE_PROGRAM}/kuku.js
  VERBATIM)
