// The machine in a web page: the composed screen put on the page's canvas at
// every key wait and every bell, the bell as a WebAudio beep. Keys from the
// page (its keyboard and its touch keypad) go straight into the machine's
// 16-key buffer, pushed by the page's program as they come.
// The browser's main thread must never block, so the two waits suspend the
// program (ASYNCIFY) and the page resumes it on the next key or when the beep
// has sounded.
#pragma once

#include <cstdint>
#include <vector>

#include "pc98/host.h"
#include "view/compositor.h"

namespace host::browser {

class BrowserHost : public pc98::Host {
 public:
  BrowserHost();

  void wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;
  // The drill ends on a cleared screen with no key wait after it: shown here.
  void program_ended(const pc98::Screen& screen) override { present(screen); }

  // Composes the screen and puts it on the canvas.
  void present(const pc98::Screen& screen);

 private:
  view::PixelFrame frame_;
  std::vector<std::uint8_t> rgba_;  // the frame as the canvas's ImageData holds it
};

}  // namespace host::browser
