#include "host/browser/browser_host.h"

#include <emscripten.h>

#include "host/system_clock.h"

namespace host::browser {

namespace {

// The page's side of the host lives in kuku_page (page.js); these are its
// doors. Each wait resolves with nothing: the keys themselves come in through
// kuku_key, into the machine's buffer, while the program is suspended.
EM_JS(void, page_present, (const std::uint8_t* rgba, int width, int height), {
  kuku_page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
EM_ASYNC_JS(void, page_wait_key, (int timeout_ms), { await kuku_page.waitKey(timeout_ms); });
EM_ASYNC_JS(void, page_bell, (int tone_ms, int gap_ms), { await kuku_page.bell(tone_ms, gap_ms); });

constexpr int NO_TIMEOUT = -1;

}  // namespace

BrowserHost::BrowserHost() : rgba_(static_cast<std::size_t>(pc98::GRAPHICS_WIDTH * pc98::GRAPHICS_HEIGHT) * 4) {}

std::uint64_t BrowserHost::monotonic_ns() { return system_monotonic_ns(); }

pc98::TimeOfDay BrowserHost::local_time() { return system_local_time(); }

void BrowserHost::present(const pc98::Screen& screen) {
  view::compose_pixels(screen, monotonic_ns() / 1'000'000, frame_);
  const std::uint32_t* from = frame_.data();
  std::uint8_t* to = rgba_.data();
  for (std::size_t i = 0; i < static_cast<std::size_t>(pc98::GRAPHICS_WIDTH * pc98::GRAPHICS_HEIGHT); ++i) {
    const std::uint32_t c = from[i];
    to[4 * i] = static_cast<std::uint8_t>(c >> 16);
    to[4 * i + 1] = static_cast<std::uint8_t>(c >> 8);
    to[4 * i + 2] = static_cast<std::uint8_t>(c);
    to[4 * i + 3] = 0xFF;
  }
  page_present(rgba_.data(), pc98::GRAPHICS_WIDTH, pc98::GRAPHICS_HEIGHT);
}

void BrowserHost::wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) {
  present(screen);
  for (;;) {
    if (!keyboard.empty()) return;
    // Blinking text needs a new picture at each change; otherwise sleep
    // until a key comes.
    if (view::has_blinking_text(screen)) {
      page_wait_key(static_cast<int>(view::ms_to_blink_change(monotonic_ns() / 1'000'000) + 1));
      if (keyboard.empty()) present(screen);
    } else {
      page_wait_key(NO_TIMEOUT);
    }
  }
}

void BrowserHost::bell(const pc98::Screen& screen, pc98::KeyBuffer&) {
  present(screen);
  // Keys pressed meanwhile stay in the buffer for the next read.
  page_bell(pc98::BELL_TONE_MS, pc98::BELL_GAP_MS);
}

}  // namespace host::browser
