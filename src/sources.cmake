# Source lists shared by the native build and the web page's build, relative
# to src/.
set(KUKU_CORE_SOURCES
  pc98/console.cpp
  pc98/graphics.cpp
  pc98/keycode.cpp
  machine/screen_services.cpp
  machine/tick_timer.cpp
  console/answer_field.cpp
  console/keys.cpp
  console/text.cpp
  glyph/painter.cpp
  drill/drill.cpp
  drill/program.cpp
  drill/question.cpp
  drill/score.cpp
)
set(KUKU_COMPOSITOR_SOURCES view/compositor.cpp view/scaler.cpp)
set(KUKU_BROWSER_KEYS_SOURCES host/browser/keys.cpp)
set(KUKU_BROWSER_NARRATION_SOURCES host/browser/narration.cpp)
