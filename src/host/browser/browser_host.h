// The machine in a web page: the composed screen drawn at the canvas's size
// in device pixels and put on it at every key wait and every bell, and again
// whenever the canvas changes size, keys from the page (its keyboard and its
// touch keypad) in the machine's 16-key buffer, the bell as a WebAudio beep.
// The browser's main thread must never block, so the two waits suspend the
// program (ASYNCIFY) and the page resumes it on the next key or when the beep
// has sounded.
#pragma once

#include <cstdint>
#include <vector>

#include "host/browser/narration.h"
#include "pc98/host.h"
#include "pc98/keyboard.h"
#include "view/compositor.h"
#include "view/scaler.h"

namespace host::browser {

class BrowserHost : public pc98::Host {
 public:
  // For the screen reader: glyph_words tells what the big glyphs say, fields
  // where the program's fields start.
  BrowserHost(GlyphWords glyph_words, std::vector<TextField> fields);

  pc98::KeyCode wait_key(const pc98::Screen& screen) override;
  void bell(const pc98::Screen& screen) override;
  void discard_typed_keys() override { keys_.clear(); }
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;
  // The drill ends on a cleared screen with no key wait after it: shown here.
  void program_ended(const pc98::Screen& screen) override { present(screen); }

  // A key from the page; lost when the buffer is full, as on the machine.
  void type_key(pc98::KeyCode k) { keys_.push(k); }
  // Composes the screen and puts it on the canvas; tells the screen reader
  // what is new on it.
  void present(const pc98::Screen& screen);
  // The canvas's backing store is now width x height: the last picture is
  // put on it again at that size.
  void resize(int width, int height);

 private:
  // Draws the composed frame at the canvas's size and puts it there.
  void show();

  pc98::KeyBuffer keys_;
  Narrator narrator_;
  view::PixelFrame frame_;
  bool composed_ = false;
  int width_ = pc98::GRAPHICS_WIDTH, height_ = pc98::GRAPHICS_HEIGHT;
  view::Scaler scaler_;
  std::vector<std::uint8_t> rgba_;  // the picture as the canvas's ImageData holds it
};

}  // namespace host::browser
