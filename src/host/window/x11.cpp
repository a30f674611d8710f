#include "host/window/x11.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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
  // A compliant window manager names its check window on the root window.
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                        &after, &data);
  const bool found = status == Success && type == XA_WINDOW && count == 1;
  if (data != nullptr) XFree(data);
  return found;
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
