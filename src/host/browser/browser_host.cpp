#include "host/browser/browser_host.h"

#include <emscripten.h>

#include <string>
#include <utility>

#include "host/system_clock.h"

namespace host::browser {

namespace {

// The page's side of the host lives in kuku_page (page.js); these are its
// doors. Each wait resolves with nothing: the keys themselves come in through
// kuku_key, into the machine's buffer, while the program is suspended.
EM_JS(void, page_present, (const std::uint8_t* rgba, int width, int top, int rows), {
  kuku_page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * rows * 4), width, top, rows);
});
EM_JS(void, page_say, (const char* sjis, int length), { kuku_page.say(HEAPU8.slice(sjis, sjis + length)); });
EM_JS(void, page_status, (const char* sjis, int length), { kuku_page.status(HEAPU8.slice(sjis, sjis + length)); });
EM_ASYNC_JS(void, page_wait_key, (int timeout_ms), { await kuku_page.waitKey(timeout_ms); });
EM_ASYNC_JS(void, page_bell, (int tone_ms, int gap_ms), { await kuku_page.bell(tone_ms, gap_ms); });

constexpr int NO_TIMEOUT = -1;

// A canvas larger than any screen is refused rather than allocated.
constexpr int MAX_SIDE = 16384;

}  // namespace

BrowserHost::BrowserHost(ScreenWords glyph_words, std::vector<TextField> fields, ScreenWords status)
    : narrator_(glyph_words, std::move(fields)), status_(status) {}

std::uint64_t BrowserHost::monotonic_ns() { return system_monotonic_ns(); }

pc98::TimeOfDay BrowserHost::local_time() { return system_local_time(); }

void BrowserHost::present(const pc98::Screen& screen) {
  view::compose_pixels(screen, monotonic_ns() / 1'000'000, frame_);
  composed_ = true;
  show(false);
  std::string status = status_(screen);
  if (!status.empty() && status != status_shown_) {
    page_status(status.data(), static_cast<int>(status.size()));
    status_shown_ = std::move(status);
  }
  const std::string words = narrator_.news(screen);
  if (!words.empty()) page_say(words.data(), static_cast<int>(words.size()));
}

void BrowserHost::resize(int width, int height) {
  if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) return;
  width_ = width;
  height_ = height;
  // The canvas was cleared, or is asked for its picture again: all of it is
  // drawn anew.
  scaler_.forget();
  if (composed_) show(true);
}

void BrowserHost::show(bool whole) {
  // Not cleared: the scaler writes every byte, and clearing megabytes first
  // made the first frame noticeably later.
  const std::size_t size = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  if (size != rgba_size_) {
    rgba_.reset(new std::uint8_t[size]);
    rgba_size_ = size;
  }
  // The picture stays in rgba_ between frames, as the canvas keeps it: a
  // frame redraws and puts only the rows it changes (a typed digit, a few
  // dozen of the canvas's hundreds).
  view::Scaler::Rows rows =
      scaler_.redraw(frame_, {rgba_.get(), width_, height_, static_cast<std::ptrdiff_t>(width_) * 4, view::PixelOrder::RGBA});
  if (whole) rows = {0, height_};
  if (rows.first == rows.end) return;
  page_present(rgba_.get() + static_cast<std::size_t>(rows.first) * static_cast<std::size_t>(width_) * 4, width_, rows.first,
               rows.end - rows.first);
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
