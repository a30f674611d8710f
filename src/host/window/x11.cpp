#include "host/window/x11.h"

#include <SDL_syswm.h>
#include <SDL_timer.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace host::window::x11 {

namespace {

Display* display_of(SDL_Window* window, Window* xwindow = nullptr) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (xwindow != nullptr) *xwindow = info.info.x11.window;
  return info.info.x11.display;
}

// Xlib calls these from inside any request; nothing may unwind through it,
// so the process ends here, after one write.
[[noreturn]] void window_lost() {
  static constexpr char sentence[] = "kuku: the window was lost: the X server closed it or went away\n";
  [[maybe_unused]] const ssize_t n = write(STDERR_FILENO, sentence, sizeof sentence - 1);
  std::_Exit(1);
}

extern "C" int on_x_error(Display*, XErrorEvent*) { window_lost(); }
extern "C" int on_x_io_error(Display*) { window_lost(); }

// The `n` items of a 32-bit property, where it is there with `type` and as many.
std::optional<std::vector<long>> items(Display* d, Window w, Atom property, Atom type, long n) {
  Atom got = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, w, property, 0, n, False, type, &got, &format, &count, &after, &data);
  std::optional<std::vector<long>> v;
  if (status == Success && got == type && format == 32 && count == static_cast<unsigned long>(n)) {
    const auto* first = reinterpret_cast<const long*>(data);
    v.emplace(first, first + n);
  }
  if (data != nullptr) XFree(data);
  return v;
}

extern "C" Bool is_map_notify(Display*, XEvent* e, XPointer window) {
  return e->type == MapNotify && e->xmap.window == *reinterpret_cast<const Window*>(window);
}

struct Looking {
  Window window;
  bool exposed;
};
// Notes whether an Expose of the window is among the events, taking none.
extern "C" Bool note_expose(Display*, XEvent* e, XPointer arg) {
  auto* l = reinterpret_cast<Looking*>(arg);
  if (e->type == Expose && e->xexpose.window == l->window) l->exposed = true;
  return False;
}
extern "C" Bool is_expose(Display*, XEvent* e, XPointer window) {
  return e->type == Expose && e->xexpose.window == *reinterpret_cast<const Window*>(window);
}

bool bad_request = false;
extern "C" int note_bad_request(Display*, XErrorEvent*) {
  bad_request = true;
  return 0;
}

// Waits up to `timeout_ms` until `done`, asked again each time the X
// server has sent something: what is waited for is told the window as an
// event, which SDL takes, so `done` asks the server itself. An event Xlib
// read with the last answers no longer waits on the connection: where any
// came, `done` is asked again at once.
void wait_for(Display* d, int timeout_ms, const std::function<bool()>& done) {
  const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
  for (int queued = XQLength(d);;) {
    XSync(d, False);
    if (done()) return;
    const Uint64 now = SDL_GetTicks64();
    if (now >= until) return;
    if (XQLength(d) != queued) {
      queued = XQLength(d);
      continue;
    }
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(until - now));
  }
}

}  // namespace

void end_on_x_errors() {
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_x_io_error);
}

bool wait_for_input(SDL_Window* window, int also, int timeout_ms) {
  Display* d = display_of(window);
  if (d == nullptr) return false;
  // Whatever Xlib has read already would not wake the poll: SDL takes it all
  // at each pump, and what we sent must be on its way before we sleep.
  XFlush(d);
  if (XEventsQueued(d, QueuedAlready) > 0) return true;
  pollfd fds[2] = {{ConnectionNumber(d), POLLIN, 0}, {also, POLLIN, 0}};
  poll(fds, 2, timeout_ms);
  return true;
}

bool has_window_manager(SDL_Window* window) {
  Display* d = display_of(window);
  if (d == nullptr) return true;
  // A compliant window manager names its check window on the root window,
  // and the check window names itself.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  const auto named = items(d, DefaultRootWindow(d), check, XA_WINDOW, 1);
  if (!named) return false;
  // The check window of a window manager that has died is gone: asking it is
  // an error, which must not end the run here.
  XSync(d, False);
  bad_request = false;
  XErrorHandler ours = XSetErrorHandler(note_bad_request);
  const auto itself = items(d, static_cast<Window>(named->front()), check, XA_WINDOW, 1);
  XSync(d, False);
  XSetErrorHandler(ours);
  return !bad_request && itself == named;
}

double desktop_scale(SDL_Window* window) {
  Display* d = display_of(window);
  const char* resources = d != nullptr ? XResourceManagerString(d) : nullptr;
  if (resources == nullptr) return 1;
  // One "name:\tvalue" a line; the desktop writes Xft.dpi there.
  for (const char* line = resources; *line != '\0';) {
    const char* end = std::strchr(line, '\n');
    if (end == nullptr) end = line + std::strlen(line);
    constexpr char NAME[] = "Xft.dpi:";
    if (std::strncmp(line, NAME, sizeof NAME - 1) == 0) {
      const double dpi = std::strtod(line + sizeof NAME - 1, nullptr);
      // Scales below 1 are not taken: the picture would shrink below the machine's size.
      if (dpi >= 96 && dpi <= 96 * 8) return dpi / 96;
      return 1;
    }
    line = *end == '\n' ? end + 1 : end;
  }
  return 1;
}

std::optional<Frame> frame_extents(SDL_Window* window, int timeout_ms) {
  Window w = 0;
  Display* d = display_of(window, &w);
  if (d == nullptr) return std::nullopt;
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  e.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
  // Asked first, so that a window manager works out its answer while it is
  // looked for; with none, the question reaches no one.
  if (!has_window_manager(window)) return std::nullopt;
  // The answer is a property on the window.
  std::optional<Frame> frame;
  wait_for(d, timeout_ms, [&] {
    if (const auto v = items(d, w, extents, XA_CARDINAL, 4)) {
      frame = Frame{static_cast<int>((*v)[0]), static_cast<int>((*v)[1]), static_cast<int>((*v)[2]),
                    static_cast<int>((*v)[3])};
    }
    return frame.has_value();
  });
  return frame;
}

bool move_and_size(SDL_Window* window, int x, int y, int width, int height, int timeout_ms) {
  Window w = 0;
  Display* d = display_of(window, &w);
  if (d == nullptr) return false;
  XWindowAttributes was{};
  if (XGetWindowAttributes(d, w, &was) == 0) return false;
  XMoveResizeWindow(d, w, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // A window manager does it in its own time, or changes it, or refuses.
  wait_for(d, timeout_ms, [&] {
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a) == 0) return true;
    return (a.width == width && a.height == height) || a.width != was.width || a.height != was.height;
  });
  return true;
}

bool ask_to_map(SDL_Window* window) {
  Window w = 0;
  Display* d = display_of(window, &w);
  if (d == nullptr) return false;
  XMapRaised(d, w);
  XFlush(d);
  return true;
}

void wait_until_mapped(SDL_Window* window) {
  Window w = 0;
  Display* d = display_of(window, &w);
  if (d == nullptr) return;
  // Not mapped when asked, its MapNotify is still to come: it is taken from
  // the events as SDL takes it, and the events before it left for SDL.
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsUnmapped) return;
  XEvent e;
  XIfEvent(d, &e, is_map_notify, reinterpret_cast<XPointer>(&w));
}

void wait_until_shown(SDL_Window* window, int timeout_ms) {
  Window w = 0;
  Display* d = display_of(window, &w);
  if (d == nullptr) return;
  const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(timeout_ms);
  Looking l{w, false};
  XEvent e;
  for (;;) {
    // Reads what has come, without waiting.
    XCheckIfEvent(d, &e, note_expose, reinterpret_cast<XPointer>(&l));
    if (l.exposed) break;
    const Uint64 now = SDL_GetTicks64();
    if (now >= until) return;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(until - now));
  }
  while (XCheckIfEvent(d, &e, is_expose, reinterpret_cast<XPointer>(&w)) == True) {
  }
}

bool digits_need_shift(SDL_Window* window) {
  Display* d = display_of(window);
  if (d == nullptr) return false;
  XkbStateRec state{};
  if (XkbGetState(d, XkbUseCoreKbd, &state) != Success) return false;
  // The key marked 1: X keycode 10 on every server that uses evdev's codes.
  constexpr KeyCode ONE = 10;
  const KeySym plain = XkbKeycodeToKeysym(d, ONE, state.group, 0);
  const KeySym shifted = XkbKeycodeToKeysym(d, ONE, state.group, 1);
  return plain != XK_1 && shifted == XK_1;
}

}  // namespace host::window::x11
