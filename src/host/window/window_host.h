// The machine in a desktop window: the composed screen presented at every key
// wait and every bell, the keyboard as PC-9801 keys put into the machine's
// buffer, the bell as a beep.
//
// The picture goes to the window's own surface with no OpenGL: kuku scales
// the 640 x 400 frame by a whole factor itself, which starts sooner, takes
// less memory and presents no slower (the README has the figures).
#pragma once

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/window/beeper.h"
#include "pc98/host.h"
#include "pc98/keyboard.h"
#include "view/compositor.h"

namespace host::window {

// No window can be opened (no display, or SDL refuses it).
class WindowUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WindowHost : public pc98::Host {
 public:
  // Opens the window at `scale` window pixels per machine pixel, or for 0 at
  // the default; lowered, with a line on stderr, where it would not fit.
  WindowHost(int scale, bool mute);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void take_typed_keys(pc98::KeyBuffer& keyboard) override;
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;

  // Composes the screen and shows it, at the window's present size.
  void present(const pc98::Screen& screen);

 private:
  std::uint64_t now_ms();
  // Takes every waiting event: the window's own are dealt with, a break or a
  // signal ends the run, typed keys go into the machine's buffer.
  void take_events(pc98::KeyBuffer& keyboard);
  void take_event(const SDL_Event& e, pc98::KeyBuffer& keyboard);
  // Shows the frame composed last (again, after a resize or an expose).
  void show();
  void toggle_full_screen();
  bool digits_need_shift();

  // SIGINT, SIGTERM and SIGHUP noted from their arrival to the end of the host.
  struct Signals {
    Signals();
    ~Signals();
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;
    struct sigaction saved[3];
    int wake[2] = {-1, -1};  // a pipe the handler writes to, so a wait ends
  };
  // SDL's video for the life of the host, ended after everything made with it.
  struct Video {
    Video();
    ~Video();
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;
  };
  template <auto destroy>
  struct Destroy {
    template <typename T>
    void operator()(T* p) const {
      destroy(p);
    }
  };

  Signals signals_;
  Video video_;
  std::unique_ptr<SDL_Window, Destroy<SDL_DestroyWindow>> window_;
  // The frame as a surface, for SDL to blit where the window's pixels are not
  // 32-bit XRGB.
  std::unique_ptr<SDL_Surface, Destroy<SDL_FreeSurface>> frame_surface_;
  int scale_ = 1;
  view::PixelFrame frame_;
  std::vector<std::uint32_t> wide_row_;  // one machine row at the window's scale
  std::optional<bool> digits_need_shift_;  // asked of the layout when first needed
  // Full screen of our own where no window manager would make one.
  std::optional<SDL_Rect> windowed_;
  Beeper beeper_;
  std::uint64_t last_bell_ms_ = 0;
};

}  // namespace host::window
