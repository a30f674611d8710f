# The sources of the rooms below the front ends, room by room, relative to
# src/: the native build makes each room a library of its own, the web page's
# build compiles them all into the page.
set(KUKU_PC98_SOURCES pc98/console_stream.cpp pc98/graphics.cpp pc98/keycode.cpp)
set(KUKU_SERVICES_SOURCES services/screen_services.cpp services/tick_timer.cpp)
set(KUKU_CONSOLE_SOURCES console/answer_field.cpp console/keys.cpp console/text.cpp)
set(KUKU_GLYPH_SOURCES glyph/painter.cpp)
set(KUKU_DRILL_SOURCES drill/drill.cpp drill/program.cpp drill/question.cpp drill/score.cpp)
set(KUKU_RECORD_SOURCES record/csv.cpp record/facts.cpp record/import.cpp record/keeper.cpp record/record.cpp record/screen.cpp)
set(KUKU_CORE_ROOMS PC98 SERVICES CONSOLE GLYPH DRILL RECORD)
set(KUKU_CORE_SOURCES)
foreach(room ${KUKU_CORE_ROOMS})
  list(APPEND KUKU_CORE_SOURCES ${KUKU_${room}_SOURCES})
endforeach()
# The page's record beside the record: what a native build can test of it.
set(KUKU_RECORD_INDEXEDDB_SOURCES record_indexeddb/import.cpp record_indexeddb/rows.cpp)
set(KUKU_COMPOSITOR_SOURCES view/compositor.cpp view/scaler.cpp)
set(KUKU_TYPED_CHARACTERS_SOURCES host/typed_characters.cpp)
set(KUKU_BROWSER_KEYS_SOURCES host/browser/keys.cpp)
set(KUKU_BROWSER_NARRATION_SOURCES host/browser/narration.cpp)
