#include "host/window/window_host.h"

#include <ctime>

#include "host/front_end.h"
#include "host/system_clock.h"
#include "host/window/keys.h"
#include "host/window/viewport.h"
#include "pc98/screen.h"

namespace host::window {

namespace {

// Closing the window ends the run as Ctrl-C does: the drill broken off by
// the user, not finished, so scripts see the one status of a break.
constexpr int BREAK_STATUS = host::EXIT_BREAK;

[[noreturn]] void fail(const std::string& what) { throw WindowUnavailable(what + ": " + SDL_GetError()); }

bool is_break_key(const SDL_KeyboardEvent& k) {
  return k.keysym.sym == SDLK_c && (k.keysym.mod & KMOD_CTRL) != 0;
}

}  // namespace

WindowHost::Video::Video() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot open the display");
}

WindowHost::Video::~Video() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

WindowHost::WindowHost(int scale, bool mute) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_.reset(SDL_CreateWindow("kuku", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 pc98::GRAPHICS_WIDTH * scale, pc98::GRAPHICS_HEIGHT * scale,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window_) fail("cannot open a window");
  SDL_SetWindowMinimumSize(window_.get(), pc98::GRAPHICS_WIDTH / 2, pc98::GRAPHICS_HEIGHT / 2);
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) fail("cannot draw in the window");
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                   pc98::GRAPHICS_WIDTH, pc98::GRAPHICS_HEIGHT));
  if (!texture_) fail("cannot draw in the window");
  // Keys are read as key presses; text input would only fill the queue.
  SDL_StopTextInput();
  beeper_.emplace(mute);
}

std::uint64_t WindowHost::monotonic_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::uint64_t WindowHost::now_ms() { return monotonic_ns() / 1'000'000; }

pc98::TimeOfDay WindowHost::local_time() { return system_local_time(); }

void WindowHost::present(const pc98::Screen& screen) {
  view::compose_pixels(screen, now_ms(), frame_);
  SDL_UpdateTexture(texture_.get(), nullptr, frame_.data(), pc98::GRAPHICS_WIDTH * 4);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  const Viewport v = fit(w, h);
  const SDL_Rect to{v.x, v.y, v.width, v.height};
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &to);
  SDL_RenderPresent(renderer_.get());
}

bool WindowHost::handle_window_event(const SDL_Event& e, const pc98::Screen& screen) {
  switch (e.type) {
    case SDL_QUIT:
      throw pc98::ProgramBreak(BREAK_STATUS, "interrupted");
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) throw pc98::ProgramBreak(BREAK_STATUS, "window closed");
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        present(screen);
      }
      return true;
    case SDL_KEYDOWN:
      if (is_break_key(e.key)) throw pc98::ProgramBreak(BREAK_STATUS, "interrupted");
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        present(screen);
        return true;
      }
      return false;
    default:
      return true;
  }
}

pc98::KeyCode WindowHost::wait_key(const pc98::Screen& screen) {
  present(screen);
  for (;;) {
    SDL_Event e;
    // Blinking text needs a new picture at each change; otherwise sleep until
    // something happens.
    const bool blinking = view::has_blinking_text(screen);
    const bool got = blinking ? SDL_WaitEventTimeout(&e, static_cast<int>(view::ms_to_blink_change(now_ms()) + 1)) != 0
                              : SDL_WaitEvent(&e) != 0;
    if (!got) {
      if (blinking) present(screen);
      continue;
    }
    if (handle_window_event(e, screen)) continue;
    if (const auto k = key_code(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod)) return *k;
  }
}

void WindowHost::bell(const pc98::Screen& screen) {
  present(screen);
  const std::uint64_t until = now_ms() + pc98::BELL_TONE_MS + pc98::BELL_GAP_MS;
  beeper_->start();
  // Keys pressed meanwhile stay queued for the next read, as the machine's
  // keyboard buffer keeps them; only the window's own events and breaks are
  // dealt with here.
  // A sound card that stops taking samples must not hang the drill: after a
  // second more the bell is dropped.
  const std::uint64_t give_up = until + 1000;
  for (;;) {
    const std::uint64_t now = now_ms();
    if (now >= until && beeper_->drained()) break;
    if (now >= give_up) {
      beeper_->drop();
      break;
    }
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_SYSWMEVENT) > 0) handle_window_event(e, screen);
    SDL_Event keys[64];
    const int n = SDL_PeepEvents(keys, 64, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
    for (int i = 0; i < n; ++i) {
      if (is_break_key(keys[i].key)) throw pc98::ProgramBreak(BREAK_STATUS, "interrupted");
    }
    SDL_Delay(5);
  }
}

void WindowHost::discard_typed_keys() {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
    if (e.type == SDL_KEYDOWN && is_break_key(e.key)) throw pc98::ProgramBreak(BREAK_STATUS, "interrupted");
  }
}

}  // namespace host::window
