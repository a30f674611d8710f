// The machine in a desktop window: the composed screen presented at every key
// wait and every bell, the keyboard as PC-9801 keys put into the machine's
// buffer, the bell as a beep.
//
// The picture goes to the window with no OpenGL: kuku scales the 640 x 400
// frame itself, to any size, which starts sooner, takes less memory and
// presents no slower (the README has the figures). On X it is sent to the
// server a band of rows at a time, so that no copy of the window's every
// pixel is kept; elsewhere it goes to SDL's window surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/signal_pipe.h"
#include "host/window/beeper.h"
#include "host/window/viewport.h"
#include "host/window/x11.h"
#include "host/window/x11_painter.h"
#include "pc98/host.h"
#include "pc98/keyboard.h"
#include "view/compositor.h"
#include "view/scaler.h"

namespace host::window {

class WindowHost : public pc98::Host {
 public:
  // Opens the window at `scale` desktop pixels per machine pixel, or for 0
  // as large as the desktop holds it; lowered, with a line on stderr, where
  // it would not fit. host::Unavailable where no window can be opened (no
  // display, or SDL refuses it).
  WindowHost(double scale, bool mute);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  void wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void take_typed_keys(pc98::KeyBuffer& keyboard) override;
  void show_now(const pc98::Screen& screen) override { present(screen); }
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;

  // Composes the screen and shows it, at the window's present size.
  void present(const pc98::Screen& screen);
  // F11: full screen, and back.
  void toggle_full_screen();

 private:
  std::uint64_t now_ms();
  // Takes every waiting event: the window's own are dealt with, a break or a
  // signal ends the run, typed keys go into the machine's buffer.
  void take_events(pc98::KeyBuffer& keyboard);
  void take_event(const SDL_Event& e, pc98::KeyBuffer& keyboard);
  // Shows the frame composed last: `whole`, or only what changed since the
  // frame shown before (drawn wholly after a resize or an expose).
  void show(bool whole);
  // The same a band at a time, on X.
  void show_in_bands(bool whole);
  // Sizes the hidden window for `scale` with the frame `f`, and centres it
  // on the desktop's usable area.
  Opening place(double scale, const x11::Frame& f);
  void set_icon();
  // The window's surface, the window made smaller where it is too large for one.
  SDL_Surface* window_surface();
  // The window made the screen's size where it is larger than the screen;
  // false where it is not, or the screen's size is not known.
  bool fit_to_screen(int w, int h);
  bool digits_need_shift();

  // SDL's video for the life of the host, ended after everything made with it.
  // A signal that comes while the display is opened ends the run.
  struct Video {
    explicit Video(host::SignalPipe& signals);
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

  // SIGINT, SIGTERM and SIGHUP, for the life of the host. SDL's own handlers
  // would turn SIGTERM into a closed window; these keep each signal's status.
  // Not restarted: a signal must end SDL's wait for events.
  host::SignalPipe signals_{{SIGINT, SIGTERM, SIGHUP}, host::SignalPipe::Restart::No};
  Video video_{signals_};
  std::unique_ptr<SDL_Window, Destroy<SDL_DestroyWindow>> window_;
  // Sends the picture on X; none elsewhere.
  std::unique_ptr<x11::Painter> painter_;
  // The window's size the picture was sent for last, on X.
  int shown_width_ = 0, shown_height_ = 0;
  // Asked to show under a window manager, and SDL not told yet: done as the
  // first frame is sent.
  bool map_asked_ = false;
  // The scaled picture, for SDL to convert where the window's pixels are not
  // 32-bit XRGB.
  std::unique_ptr<SDL_Surface, Destroy<SDL_FreeSurface>> picture_;
  view::PixelFrame frame_;
  view::Scaler scaler_;
  std::optional<bool> digits_need_shift_;  // asked of the layout when first needed
  bool press_may_type_text_ = false;       // the last event was a key press that may type text
  // Full screen: the window's place before, and whether the window manager
  // granted it (or kuku sized the window itself, with no window manager).
  struct FullScreen {
    SDL_Rect windowed;
    bool by_manager;
  };
  std::optional<FullScreen> full_;
  Beeper beeper_;
  std::uint64_t last_bell_ms_ = 0;
};

}  // namespace host::window
