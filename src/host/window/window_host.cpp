#include "host/window/window_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>
#include <utility>

#include "host/front_end.h"
#include "host/shown_text.h"
#include "host/system_clock.h"
#include "host/typed_characters.h"
#include "host/window/icon.h"
#include "host/window/keys.h"
#include "host/window/quiet_stderr.h"
#include "host/window/viewport.h"
#include "host/window/x11.h"
#include "host/window/x11_answer.h"
#include "pc98/screen.h"

namespace host::window {

namespace {

// How long the audio device stays open after a bell: across the two bells
// of a wrong answer and refused keys typed one after another, it is opened
// once; after that, waiting for a key costs nothing.
constexpr std::uint64_t AUDIO_KEPT_MS = 1000;

[[noreturn]] void fail(const std::string& what) { throw Unavailable(what + ": " + SDL_GetError()); }

// The displays the environment names, as the pupil would recognise them.
std::string display_names() {
  std::string names;
  for (const char* variable : host::DISPLAY_VARIABLES) {
    const char* v = std::getenv(variable);
    if (v == nullptr || *v == '\0') continue;
    if (!names.empty()) names += " or ";
    names += std::string(variable) + "=" + host::shown_text(v);
  }
  return names.empty() ? "(none is named)" : names;
}

[[noreturn]] void end_by_break(pc98::BreakCause cause) {
  throw pc98::ProgramBreak(host::EXIT_BREAK, cause, cause == pc98::BreakCause::Closed ? "closed" : "interrupted");
}

// The run ends with the status of the last signal that has come, if any.
void end_on_signals(host::SignalPipe& signals) {
  if (const std::vector<int> taken = signals.take(); !taken.empty()) {
    throw pc98::ProgramBreak(host::exit_status_for_signal(taken.back()), pc98::BreakCause::Signal, "ended by a signal");
  }
}

// How long an X display that has taken the connection is given to say its
// first words; a live one, even across the world, answers far sooner.
constexpr int DISPLAY_ANSWER_S = 2;

// Xlib would wait for good on an X display that takes the connection and
// says nothing, deaf to every signal: it is asked first, where SDL would
// try X.
void refuse_a_silent_x_display(host::SignalPipe& signals) {
  const char* display = std::getenv("DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (display == nullptr || *display == '\0') return;
  if (driver != nullptr && *driver != '\0' && std::string_view(driver).find("x11") == std::string_view::npos) return;
  switch (x11::display_answer(display, signals.fd(), DISPLAY_ANSWER_S * 1000)) {
    case x11::Answer::Answered:
      return;
    case x11::Answer::Interrupted:
      end_on_signals(signals);
      return;
    case x11::Answer::Silent:
      throw Unavailable("the display DISPLAY=" + std::string(display) + " did not answer within " +
                        std::to_string(DISPLAY_ANSWER_S) + " seconds");
  }
}

bool is_break_key(const SDL_KeyboardEvent& k) {
  return k.keysym.sym == SDLK_c && (k.keysym.mod & KMOD_CTRL) != 0;
}

// How long the window manager is given to say how large its frame is, once
// before the window is shown and, where it did not answer, once after.
constexpr int FRAME_WAIT_MS = 300;
// How long it is given to place and size the window, as long as SDL gives it.
constexpr int PLACE_WAIT_MS = 100;
// How long the first frame waits for the framed window to show: a window
// that comes up covered, or minimised, is drawn after that.
constexpr int SHOW_WAIT_MS = 200;

constexpr int W = pc98::GRAPHICS_WIDTH, H = pc98::GRAPHICS_HEIGHT;

bool is_xrgb(const SDL_Surface& s) {
  return s.format->format == SDL_PIXELFORMAT_RGB888 || s.format->format == SDL_PIXELFORMAT_ARGB8888;
}

// SDL counts a surface's bytes in an int: for a larger window (32767 x
// 32767 would take 4 GB) it would ask for a size that has overflowed.
bool too_large_for_a_surface(int w, int h) {
  return static_cast<long long>(w) * h * 4 > std::numeric_limits<int>::max();
}

// Paints black what lies around `picture` in `out`.
void paint_bars(SDL_Surface& out, const view::Rect& p) {
  const SDL_Rect bars[4] = {{0, 0, out.w, p.y},
                            {0, p.y + p.height, out.w, out.h - p.y - p.height},
                            {0, p.y, p.x, p.height},
                            {p.x + p.width, p.y, out.w - p.x - p.width, p.height}};
  for (const SDL_Rect& r : bars) {
    if (r.w > 0 && r.h > 0) SDL_FillRect(&out, &r, 0);
  }
}

}  // namespace

WindowHost::Video::Video(host::SignalPipe& signals) {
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
  // Nothing types a character by composing keys here, and SDL's X input
  // method would otherwise read the locale's whole Compose table twice, a
  // wait at every start.
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // SDL asks the session bus for an input method at start; with no session
  // bus (ssh, a bare X server) libdbus would fork to try to start one.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
  refuse_a_silent_x_display(signals);
  bool opened = false;
  {
    QuietStderr quiet;
    opened = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!opened) throw Unavailable("cannot open the display " + display_names());
  x11::end_on_x_errors();
  // Keys are read as key presses. Text is taken too, for what comes with no
  // key press that SDL names: what an input method commits (a full-width
  // digit), a character the layout has no key for.
  SDL_StartTextInput();
}

WindowHost::Video::~Video() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // SDL_Quit would close a stalled sound server's device here, and wait for it.
  if (!Beeper::left_audio_behind()) SDL_Quit();
}

WindowHost::WindowHost(double scale, bool mute) : beeper_(mute) {
  // The window's own surface, not one drawn through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Made hidden: its size is chosen once the window manager has said how
  // large its frame is.
  window_.reset(SDL_CreateWindow("kuku", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, W, H,
                                 SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
  if (!window_) fail("cannot open a window");
  // Smaller, the text could no longer be read.
  SDL_SetWindowMinimumSize(window_.get(), W, H);
  set_icon();
  const std::optional<x11::Frame> frame = x11::frame_extents(window_.get(), FRAME_WAIT_MS);
  Opening opened = place(scale, frame.value_or(x11::Frame{}));
  // Under a window manager that has told its frame, the window is asked to
  // show now and SDL told at the first frame: the picture's way to the X
  // server is made, and the first frame composed and begun, while the
  // manager frames the window, where SDL would wait for it.
  if (frame) map_asked_ = x11::ask_to_map(window_.get());
  painter_ = x11::Painter::open(window_.get());
  if (!map_asked_) SDL_ShowWindow(window_.get());
  // A window manager that tells its frame only once the window is framed.
  if (!frame) {
    if (const std::optional<x11::Frame> late = x11::frame_extents(window_.get(), FRAME_WAIT_MS)) {
      opened = place(scale, *late);
    }
  }
  if (opened.lowered) {
    std::fputs(lowered_line(scale, opened.width, x11::desktop_scale(window_.get())).c_str(), stderr);
  }
}

Opening WindowHost::place(double scale, const x11::Frame& f) {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_.get()));
  SDL_Rect usable{0, 0, W * 8, H * 8};
  SDL_GetDisplayUsableBounds(display, &usable);
  const Opening o = opening_size(scale, x11::desktop_scale(window_.get()), usable.w, usable.h, f.left + f.right,
                                 f.top + f.bottom);
  // Where the frame's top left goes.
  const int x = usable.x + (usable.w - o.width - f.left - f.right) / 2;
  const int y = usable.y + (usable.h - o.height - f.top - f.bottom) / 2;
  if (x11::move_and_size(window_.get(), x, y, o.width, o.height, PLACE_WAIT_MS)) {
    // SDL takes the window's new place and size from the server's events.
    SDL_PumpEvents();
    return o;
  }
  // SDL places the window's inside, and counts the frame once it has read it.
  SDL_PumpEvents();
  SDL_SetWindowSize(window_.get(), o.width, o.height);
  SDL_SetWindowPosition(window_.get(), x + f.left, y + f.top);
  return o;
}

void WindowHost::set_icon() {
#ifdef KUKU_WINDOW_ICON
  const std::unique_ptr<SDL_Surface, Destroy<SDL_FreeSurface>> icon(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(ICON_PIXELS), ICON_SIZE, ICON_SIZE, 32, ICON_SIZE * 4, SDL_PIXELFORMAT_RGB888));
  if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
#endif
}

std::uint64_t WindowHost::monotonic_ns() { return system_monotonic_ns(); }

std::uint64_t WindowHost::now_ms() { return monotonic_ns() / 1'000'000; }

pc98::TimeOfDay WindowHost::local_time() { return system_local_time(); }

void WindowHost::present(const pc98::Screen& screen) {
  view::compose_pixels(screen, now_ms(), frame_);
  if (std::exchange(map_asked_, false)) {
    // Framed, the window shows once its frame does: drawn before, the frame
    // would be lost, and drawn again at the window's Expose.
    const auto shown = [this] {
      x11::wait_until_mapped(window_.get());
      SDL_ShowWindow(window_.get());
      x11::wait_until_shown(window_.get(), SHOW_WAIT_MS);
    };
    // The bars and bands wait for it, the first band drawn meanwhile.
    if (painter_) {
      painter_->before_sending(shown);
    } else {
      shown();
    }
  }
  show(false);
}

SDL_Surface* WindowHost::window_surface() {
  // A window too large for a surface, or one SDL cannot get the memory for,
  // is given the screen's size, the most of it anyone sees.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  if (!too_large_for_a_surface(w, h)) {
    if (SDL_Surface* out = SDL_GetWindowSurface(window_.get())) return out;
  }
  if (fit_to_screen(w, h)) {
    if (SDL_Surface* out = SDL_GetWindowSurface(window_.get())) return out;
  }
  throw std::runtime_error(std::string("cannot draw in the window: ") + SDL_GetError());
}

bool WindowHost::fit_to_screen(int w, int h) {
  SDL_Rect screen{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &screen) != 0 ||
      (w <= screen.w && h <= screen.h)) {
    return false;
  }
  SDL_SetWindowSize(window_.get(), std::max(W, std::min(w, screen.w)), std::max(H, std::min(h, screen.h)));
  return true;
}

void WindowHost::show_in_bands(bool whole) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_.get(), &w, &h);
  // Drawn as SDL's surface would be: a window too large for one is given
  // the screen's size.
  if (too_large_for_a_surface(w, h) && fit_to_screen(w, h)) SDL_GetWindowSize(window_.get(), &w, &h);
  const view::Rect p = view::fit_picture(w, h);
  // What the window shows is kept by the X server, so a frame that changes
  // a few rows draws and sends only those; a window of another size, or
  // one that has lost what it showed, is drawn wholly.
  if (whole || w != shown_width_ || h != shown_height_) {
    painter_->paint_around(w, h, p);
    scaler_.forget();
  }
  scaler_.redraw(frame_, painter_->bands(p));
  painter_->finish();
  shown_width_ = w;
  shown_height_ = h;
}

void WindowHost::show(bool whole) {
  if (painter_) {
    show_in_bands(whole);
    return;
  }
  // Asked for at every frame: a resize makes SDL a new one of the new size.
  SDL_Surface* out = window_surface();
  const view::Rect p = view::fit_picture(out->w, out->h);
  // X's window surface keeps what was drawn in it, so a frame that changes
  // a few rows draws and sends only those; a surface SDL has made anew
  // (its user data is empty) is drawn wholly.
  static const std::string_view X11 = "x11";
  const char* driver = SDL_GetCurrentVideoDriver();
  whole = whole || out->userdata != this || driver == nullptr || driver != X11;
  if (whole) paint_bars(*out, p);
  view::Scaler::Rows rows{0, p.height};
  // A surface made anew may lie where the last one did: drawn wholly, and
  // the frame after it too, which the scaler then keeps.
  const auto draw = [&](const view::Target& to) {
    if (whole) {
      scaler_.draw(frame_, to);
    } else {
      rows = scaler_.redraw(frame_, to);
    }
  };
  if (is_xrgb(*out)) {
    if (SDL_MUSTLOCK(out)) SDL_LockSurface(out);
    draw({static_cast<std::uint8_t*>(out->pixels) + std::ptrdiff_t{p.y} * out->pitch + p.x * 4, p.width, p.height,
          out->pitch, view::PixelOrder::XRGB});
    if (SDL_MUSTLOCK(out)) SDL_UnlockSurface(out);
  } else {
    // Another pixel format: scaled as XRGB, and converted by SDL.
    if (!picture_ || picture_->w != p.width || picture_->h != p.height) {
      picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, p.width, p.height, 32, SDL_PIXELFORMAT_RGB888));
      if (!picture_) fail("cannot draw in the window");
    }
    draw({picture_->pixels, p.width, p.height, picture_->pitch, view::PixelOrder::XRGB});
    SDL_Rect from{0, rows.first, p.width, rows.end - rows.first};
    SDL_Rect to{p.x, p.y + rows.first, p.width, rows.end - rows.first};
    if (from.h > 0) SDL_BlitSurface(picture_.get(), &from, out, &to);
  }
  out->userdata = this;
  if (whole) {
    SDL_UpdateWindowSurface(window_.get());
  } else if (rows.end > rows.first) {
    const SDL_Rect changed{p.x, p.y + rows.first, p.width, rows.end - rows.first};
    SDL_UpdateWindowSurfaceRects(window_.get(), &changed, 1);
  }
}

void WindowHost::toggle_full_screen() {
  const bool managed = x11::has_window_manager(window_.get());
  // The window manager may have ended the full screen it granted.
  if (full_ && full_->by_manager && (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
    full_.reset();
  }
  if (!full_) {
    SDL_Rect was{};
    SDL_GetWindowPosition(window_.get(), &was.x, &was.y);
    SDL_GetWindowSize(window_.get(), &was.w, &was.h);
    if (managed) {
      SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
      full_ = FullScreen{was, true};
      return;
    }
    // With no window manager to grant full screen, SDL would take it as
    // granted and size its picture for a screen the window does not cover;
    // the window itself is moved and sized instead.
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_.get())), &screen) != 0) return;
    full_ = FullScreen{was, false};
    SDL_SetWindowPosition(window_.get(), screen.x, screen.y);
    SDL_SetWindowSize(window_.get(), screen.w, screen.h);
    return;
  }
  const FullScreen f = *full_;
  full_.reset();
  if (f.by_manager) {
    SDL_SetWindowFullscreen(window_.get(), 0);
    if (managed) return;
  }
  // Back by ourselves: no window manager is there, or the one that granted
  // full screen has gone and will not give the window back its size.
  SDL_SetWindowPosition(window_.get(), f.windowed.x, f.windowed.y);
  SDL_SetWindowSize(window_.get(), f.windowed.w, f.windowed.h);
}

bool WindowHost::digits_need_shift() {
  if (!digits_need_shift_) digits_need_shift_ = x11::digits_need_shift(window_.get());
  return *digits_need_shift_;
}

void WindowHost::take_event(const SDL_Event& e, pc98::KeyBuffer& keyboard) {
  // SDL sends a key press's own text right after it, before any other event.
  const bool text_of_press = std::exchange(press_may_type_text_, false);
  switch (e.type) {
    case SDL_QUIT:
      end_by_break(pc98::BreakCause::Closed);
    case SDL_WINDOWEVENT:
      // Closing the window ends the run as Ctrl-C does: broken off, not finished.
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) end_by_break(pc98::BreakCause::Closed);
      // Window managers keep the window from growing smaller than the machine's
      // screen; without one, nothing else does.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && (e.window.data1 < W || e.window.data2 < H)) {
        SDL_SetWindowSize(window_.get(), std::max(W, e.window.data1), std::max(H, e.window.data2));
      }
      // On X a size other than the one shown is drawn wholly by show itself,
      // and the one shown is still there.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !painter_)) {
        show(true);
      } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        show(false);
      }
      return;
    case SDL_KEYMAPCHANGED:
      digits_need_shift_.reset();
      return;
    case SDL_KEYDOWN:
      if (is_break_key(e.key)) end_by_break(pc98::BreakCause::BreakKey);
      press_may_type_text_ = may_type_text(e.key.keysym.scancode, e.key.keysym.sym);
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
    case SDL_TEXTINPUT:
      // A key press's own text is the key already taken.
      if (text_of_press) return;
      for (const pc98::KeyCode k : host::keys_of_text(e.text.text)) keyboard.push(k);
      return;
    default:
      return;
  }
}

void WindowHost::take_events(pc98::KeyBuffer& keyboard) {
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) take_event(e, keyboard);
  // A press's text comes with it: text that comes later is not its.
  press_may_type_text_ = false;
  end_on_signals(signals_);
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
    if (beeper_.in_use()) {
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
    if (!x11::wait_for_input(window_.get(), signals_.fd(), timeout)) {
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
