// The page's program: the drill over the browser's host, one drill after
// another on the same page (the page has one front end, so no table). After
// the final key the page shows the blank screen the drill leaves, and its
// "start again" button (or Enter) starts the next drill.
#include <emscripten.h>

#include <memory>

#include "app/page_words.h"
#include "drill/program.h"
#include "host/browser/browser_host.h"
#include "host/browser/keys.h"
#include "host/typed_characters.h"
#include "pc98/machine.h"

namespace {

// The keyboard buffer of the drill's machine; none between drills, when keys
// are dropped.
pc98::KeyBuffer* drill_keyboard = nullptr;
// The page's one host, for the canvas's size, which may change between drills.
host::browser::BrowserHost* page_host = nullptr;

EM_JS(void, page_ready, (), { kuku_page.ready(); });
EM_ASYNC_JS(void, page_wait_start_again, (), { await kuku_page.waitStartAgain(); });

}  // namespace

// Called by the page for every key press, also while the drill is suspended
// in a wait (that is when keys come).
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_key(const char* code, const char* key, int shift, int caps_lock,
                                              int command) {
  if (drill_keyboard == nullptr) return;
  const auto k = host::browser::key_code(code, key, {shift != 0, caps_lock != 0, command != 0});
  // Lost when the buffer is full, as on the machine.
  if (k) drill_keyboard->push(*k);
}

// Called by the page for text that came with no key press of its own: what
// an input method commits, what an on-screen keyboard types. Each character
// is one key.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_text(const char* utf8) {
  if (drill_keyboard == nullptr) return;
  for (const pc98::KeyCode k : host::keys_of_text(utf8)) drill_keyboard->push(k);
}

// Called by the page when the canvas's backing store changes size.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_canvas_size(int width, int height) {
  if (page_host != nullptr) page_host->resize(width, height);
}

int main() {
  static host::browser::BrowserHost host(app::big_glyph_words, app::page_fields(), app::page_status);
  page_host = &host;
  for (bool first = true;; first = false) {
    {
      // A fresh machine for each drill, off the stack: its screen is large.
      const auto computer = std::make_unique<pc98::Machine>(host);
      drill_keyboard = &computer->keyboard();
      // The keys typed while the page loaded come in now, into the first
      // drill's buffer.
      if (first) page_ready();
      drill::run_program(*computer);
      drill_keyboard = nullptr;
      host.program_ended(computer->screen());
    }
    page_wait_start_again();
  }
}
