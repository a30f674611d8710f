// The machine in a web page: the composed screen drawn at the canvas's size
// in device pixels and put on it (the rows that changed) at every key wait
// and every bell, and wholly again whenever the canvas changes size, the bell as a WebAudio beep. Keys from
// the page (its keyboard and its touch keypad) go straight into the machine's
// 16-key buffer, pushed by the page's program as they come.
// The browser's main thread must never block, so the two waits suspend the
// program (ASYNCIFY) and the page resumes it on the next key or when the beep
// has sounded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/browser/narration.h"
#include "pc98/host.h"
#include "view/compositor.h"
#include "view/scaler.h"

namespace host::browser {

class BrowserHost : public pc98::Host {
 public:
  // For the screen reader: glyph_words tells what the big glyphs say, fields
  // where the program's fields start, status where the program stands.
  BrowserHost(ScreenWords glyph_words, std::vector<TextField> fields, ScreenWords status);

  void wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;
  // The drill ends on a cleared screen with no key wait after it: shown here.
  void program_ended(const pc98::Screen& screen) override { present(screen); }

  // Composes the screen and puts it on the canvas; tells the screen reader
  // what is new on it, and keeps the page's status as the screen tells it
  // (a screen with no status, the blank one at the end, leaves it as it was).
  void present(const pc98::Screen& screen);
  // The canvas's backing store is now width x height: the last picture is
  // put on it again at that size.
  void resize(int width, int height);

 private:
  // Draws the composed frame at the canvas's size and puts on the canvas
  // what changed since the last, or, if `whole`, all of it.
  void show(bool whole);

  Narrator narrator_;
  ScreenWords status_;
  std::string status_shown_;
  view::PixelFrame frame_;
  bool composed_ = false;
  int width_ = pc98::GRAPHICS_WIDTH, height_ = pc98::GRAPHICS_HEIGHT;
  view::Scaler scaler_;
  std::unique_ptr<std::uint8_t[]> rgba_;  // the picture as the canvas's ImageData holds it
  std::size_t rgba_size_ = 0;  // its bytes
};

}  // namespace host::browser
