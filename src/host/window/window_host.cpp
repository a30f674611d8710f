#include "host/window/window_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/front_end.h"
#include "host/system_clock.h"
#include "host/window/keys.h"
#include "host/window/quiet_stderr.h"
#include "host/window/viewport.h"
#include "host/window/x11.h"
#include "pc98/screen.h"

namespace host::window {

namespace {

// How long the audio device stays open after a bell: across the two bells
// of a wrong answer and refused keys typed one after another, it is opened
// once; after that, waiting for a key costs nothing.
constexpr std::uint64_t AUDIO_KEPT_MS = 1000;

constexpr int WATCHED_SIGNALS[3] = {SIGINT, SIGTERM, SIGHUP};

// The state a signal handler may touch: the signal, and a pipe to wake the
// wait for events with. SDL's own handlers would turn SIGTERM into a closed
// window; these keep each signal's status.
volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t signal_wake = -1;

extern "C" void note_window_signal(int signo) {
  pending_signal = signo;
  const char byte = 1;
  if (signal_wake >= 0) {
    [[maybe_unused]] const ssize_t n = write(signal_wake, &byte, 1);
  }
}

[[noreturn]] void fail(const std::string& what) { throw WindowUnavailable(what + ": " + SDL_GetError()); }

// The displays the environment names, as the pupil would recognise them.
std::string display_names() {
  std::string names;
  for (const char* variable : host::DISPLAY_VARIABLES) {
    const char* v = std::getenv(variable);
    if (v == nullptr || *v == '\0') continue;
    if (!names.empty()) names += " or ";
    names += std::string(variable) + "=" + v;
  }
  return names.empty() ? "(none is named)" : names;
}

[[noreturn]] void end_by_break() { throw pc98::ProgramBreak(host::EXIT_BREAK, "interrupted"); }

bool is_break_key(const SDL_KeyboardEvent& k) {
  return k.keysym.sym == SDLK_c && (k.keysym.mod & KMOD_CTRL) != 0;
}

// Copies the frame into `out` at viewport `v`, each machine pixel a square of
// v.scale pixels, clipped to the surface, and paints the bars around it black.
// Each machine row is widened once into `wide` and copied to its rows.
void draw_scaled(const std::uint32_t* frame, SDL_Surface& out, const Viewport& v, std::vector<std::uint32_t>& wide) {
  const int x0 = std::max(0, v.x), x1 = std::min(out.w, v.x + v.width);
  const int y0 = std::max(0, v.y), y1 = std::min(out.h, v.y + v.height);
  const SDL_Rect bars[4] = {{0, 0, out.w, y0}, {0, y1, out.w, out.h - y1}, {0, y0, x0, y1 - y0},
                            {x1, y0, out.w - x1, y1 - y0}};
  for (const SDL_Rect& r : bars) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(&out, &r, 0);
  }
  wide.resize(static_cast<std::size_t>(v.width));
  auto* base = static_cast<std::uint8_t*>(out.pixels);
  const auto row_bytes = static_cast<std::size_t>(x1 - x0) * 4;
  const std::uint32_t* shown = wide.data() + (x0 - v.x);
  for (int y = y0; y < y1;) {
    const int sy = (y - v.y) / v.scale;
    const std::uint32_t* in = frame + static_cast<std::ptrdiff_t>(sy) * pc98::GRAPHICS_WIDTH;
    std::uint32_t* w = wide.data();
    for (int sx = 0; sx < pc98::GRAPHICS_WIDTH; ++sx) {
      for (int k = 0; k < v.scale; ++k) *w++ = in[sx];
    }
    const int next = std::min(y1, v.y + (sy + 1) * v.scale);
    for (; y < next; ++y) std::memcpy(base + static_cast<std::ptrdiff_t>(y) * out.pitch + x0 * 4, shown, row_bytes);
  }
}

}  // namespace

WindowHost::Signals::Signals() {
  pending_signal = 0;
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) signal_wake = wake[1];
  struct sigaction action{};
  action.sa_handler = note_window_signal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: the signal must end SDL's wait for events.
  for (int i = 0; i < 3; ++i) sigaction(WATCHED_SIGNALS[i], &action, &saved[i]);
}

WindowHost::Signals::~Signals() {
  for (int i = 0; i < 3; ++i) sigaction(WATCHED_SIGNALS[i], &saved[i], nullptr);
  signal_wake = -1;
  for (const int fd : wake) {
    if (fd >= 0) close(fd);
  }
}

WindowHost::Video::Video() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // A drill left waiting may let the screen saver start; keeping it off
  // would also cost a session-bus connection at start.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only a desktop's display: by fallback SDL would take a console's
  // (KMSDRM) or one with no screen at all, and run on with nothing to see.
  // The environment may still name another (tests name x11).
  const char* named = std::getenv("SDL_VIDEODRIVER");
  if (named == nullptr || *named == '\0') SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  // The class docks match the menu entry by; a user's own setting stays.
  setenv("SDL_VIDEO_X11_WMCLASS", "kuku", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "kuku", 0);
  // kuku takes keys, never text: SDL's X input method would otherwise read
  // the locale's whole Compose table (half a megabyte, some 45 ms) twice.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // SDL asks the session bus for an input method at start; with no session
  // bus (ssh, a bare X server) libdbus would fork to try to start one.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  bool opened = false;
  {
    QuietStderr quiet;
    opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!opened) throw WindowUnavailable("cannot open the display " + display_names());
  x11::end_on_x_errors();
  // Keys are read as key presses; kuku takes no text, so no input method.
  SDL_StopTextInput();
}

WindowHost::Video::~Video() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

WindowHost::WindowHost(int scale, bool mute) : beeper_(mute) {
  // The window's own surface, not one drawn through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Rect usable{0, 0, pc98::GRAPHICS_WIDTH * 8, pc98::GRAPHICS_HEIGHT * 8};
  SDL_GetDisplayUsableBounds(0, &usable);
  scale_ = opening_scale(scale, usable.w, usable.h, 0, 0);
  window_.reset(SDL_CreateWindow("kuku", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                 pc98::GRAPHICS_WIDTH * scale_, pc98::GRAPHICS_HEIGHT * scale_, SDL_WINDOW_RESIZABLE));
  if (!window_) fail("cannot open a window");
  // Smaller, the one-pixel checkerboard turns into bands and the text blurs.
  SDL_SetWindowMinimumSize(window_.get(), pc98::GRAPHICS_WIDTH, pc98::GRAPHICS_HEIGHT);
  // The frame is known only once the window manager has framed the window.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_.get(), &top, &left, &bottom, &right) == 0) {
    const int framed = opening_scale(scale_, usable.w, usable.h, left + right, top + bottom);
    if (framed != scale_) {
      scale_ = framed;
      SDL_SetWindowSize(window_.get(), pc98::GRAPHICS_WIDTH * scale_, pc98::GRAPHICS_HEIGHT * scale_);
    }
  }
  if (scale > scale_) {
    std::fprintf(stderr, "kuku: --scale %d does not fit on this screen; the window opens at scale %d\n", scale,
                 scale_);
  }
  frame_surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(frame_.data(), pc98::GRAPHICS_WIDTH, pc98::GRAPHICS_HEIGHT,
                                                          32, pc98::GRAPHICS_WIDTH * 4, SDL_PIXELFORMAT_RGB888));
  if (!frame_surface_) fail("cannot draw in the window");
}

std::uint64_t WindowHost::monotonic_ns() { return system_monotonic_ns(); }

std::uint64_t WindowHost::now_ms() { return monotonic_ns() / 1'000'000; }

pc98::TimeOfDay WindowHost::local_time() { return system_local_time(); }

void WindowHost::present(const pc98::Screen& screen) {
  view::compose_pixels(screen, now_ms(), frame_);
  show();
}

void WindowHost::show() {
  // Asked for at every frame: a resize makes SDL a new one of the new size.
  SDL_Surface* out = SDL_GetWindowSurface(window_.get());
  if (out == nullptr) throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
  const Viewport v = fit(out->w, out->h);
  if (out->format->format == SDL_PIXELFORMAT_RGB888) {
    if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
    draw_scaled(frame_.data(), *out, v, wide_row_);
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  } else {
    SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    SDL_Rect to{v.x, v.y, v.width, v.height};
    SDL_BlitScaled(frame_surface_.get(), nullptr, out, &to);
  }
  SDL_UpdateWindowSurface(window_.get());
}

void WindowHost::toggle_full_screen() {
  if (x11::has_window_manager(window_.get())) {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // With no window manager to grant full screen, SDL would take it as
  // granted and size its picture for a screen the window does not cover; the
  // window itself is moved and sized instead.
  if (windowed_) {
    SDL_SetWindowPosition(window_.get(), windowed_->x, windowed_->y);
    SDL_SetWindowSize(window_.get(), windowed_->w, windowed_->h);
    windowed_.reset();
    return;
  }
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &screen) != 0) return;
  SDL_Rect was{};
  SDL_GetWindowPosition(window_.get(), &was.x, &was.y);
  SDL_GetWindowSize(window_.get(), &was.w, &was.h);
  windowed_ = was;
  SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
  SDL_SetWindowSize(window_.get(), screen.w, screen.h);
}

bool WindowHost::digits_need_shift() {
  if (!digits_need_shift_) digits_need_shift_ = x11::digits_need_shift(window_.get());
  return *digits_need_shift_;
}

void WindowHost::take_event(const SDL_Event& e, pc98::KeyBuffer& keyboard) {
  switch (e.type) {
    case SDL_QUIT:
      end_by_break();
    case SDL_WINDOWEVENT:
      // Closing the window ends the run as Ctrl-C does: broken off, not finished.
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) end_by_break();
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) show();
      return;
    case SDL_KEYMAPCHANGED:
      digits_need_shift_.reset();
      return;
    case SDL_KEYDOWN:
      if (is_break_key(e.key)) end_by_break();
      if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        if (e.key.repeat == 0) toggle_full_screen();
        return;
      }
      if (const auto k = key_code(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod,
                                  (e.key.keysym.mod & KMOD_SHIFT) != 0 && digits_need_shift())) {
        // Dropped when the buffer is full, as the machine drops them: a held
        // key cannot queue more than sixteen refusals.
        keyboard.push(*k);
      }
      return;
    default:
      return;
  }
}

void WindowHost::take_events(pc98::KeyBuffer& keyboard) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) take_event(e, keyboard);
  if (const int signo = pending_signal; signo != 0) {
    throw pc98::ProgramBreak(host::exit_status_for_signal(signo), "ended by a signal");
  }
}

void WindowHost::wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) {
  present(screen);
  for (;;) {
    take_events(keyboard);
    if (!keyboard.empty()) return;
    // Sleep until something happens, or until blinking text changes or the
    // audio device has been idle long enough to close.
    int timeout = -1;
    const bool blinking = view::has_blinking_text(screen);
    if (blinking) timeout = static_cast<int>(view::ms_to_blink_change(now_ms()) + 1);
    if (beeper_.open()) {
      const std::uint64_t now = now_ms(), close_at = last_bell_ms_ + AUDIO_KEPT_MS;
      if (now >= close_at) {
        beeper_.close();
      } else {
        const int left = static_cast<int>(close_at - now);
        timeout = timeout < 0 ? left : std::min(timeout, left);
      }
    }
    // SDL's own wait goes on through a signal; on X we wait ourselves. Any
    // other display is asked again each second, so a signal ends it.
    const std::uint64_t before = now_ms();
    if (!x11::wait_for_input(window_.get(), signals_.wake[0], timeout)) {
      SDL_WaitEventTimeout(nullptr, timeout < 0 ? 1000 : timeout);
    }
    if (blinking && now_ms() - before >= static_cast<std::uint64_t>(timeout)) present(screen);
  }
}

void WindowHost::bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) {
  present(screen);
  beeper_.start();
  const std::uint64_t until = now_ms() + pc98::BELL_TONE_MS + pc98::BELL_GAP_MS;
  // A sound card that stops taking samples must not hang the drill: after a
  // second more the bell is dropped. Keys typed meanwhile are kept.
  const std::uint64_t give_up = until + 1000;
  for (;;) {
    take_events(keyboard);
    const std::uint64_t now = now_ms();
    if (now >= until && beeper_.drained()) break;
    if (now >= give_up) {
      beeper_.drop();
      break;
    }
    SDL_Delay(5);
  }
  last_bell_ms_ = now_ms();
}

void WindowHost::take_typed_keys(pc98::KeyBuffer& keyboard) { take_events(keyboard); }

}  // namespace host::window
