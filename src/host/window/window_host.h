// The machine in a desktop window: the composed screen presented at every key
// wait and every bell, the keyboard as PC-9801 keys, the bell as a beep.
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/window/beeper.h"
#include "view/compositor.h"
#include "pc98/host.h"

namespace host::window {

// No window can be opened (no display, or SDL refuses it).
class WindowUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WindowHost : public pc98::Host {
 public:
  // Opens the window at `scale` window pixels per machine pixel.
  WindowHost(int scale, bool mute);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  pc98::KeyCode wait_key(const pc98::Screen& screen) override;
  void bell(const pc98::Screen& screen) override;
  void discard_typed_keys() override;
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;

  // Composes the screen and shows it.
  void present(const pc98::Screen& screen);

 private:
  std::uint64_t now_ms();
  // Deals with an event that is not a key for the machine: the window shown
  // again or resized, F11, a break. True when it was one of those.
  bool handle_window_event(const SDL_Event& e, const pc98::Screen& screen);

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

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  Video video_;
  std::unique_ptr<SDL_Window, Destroy<SDL_DestroyWindow>> window_;
  std::unique_ptr<SDL_Renderer, Destroy<SDL_DestroyRenderer>> renderer_;
  std::unique_ptr<SDL_Texture, Destroy<SDL_DestroyTexture>> texture_;
  view::PixelFrame frame_;
  std::optional<Beeper> beeper_;  // opened after the window, closed before it
};

}  // namespace host::window
