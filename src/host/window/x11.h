// What SDL does not say about an X display: whether a window manager runs,
// whether the layout's main row gives digits only with Shift, and the X
// server's errors, which end the run with a sentence of our own instead of
// Xlib's dump. For a window that is not on X each answers what lets the
// caller go on without X: it waits some other way, a window manager is taken
// to look after the window, the digits need no Shift.
#pragma once

#include <SDL_video.h>

#include <optional>

namespace host::window::x11 {

// From now on, an X error or a lost connection says so in one sentence on
// stderr and ends the process with status 1.
void end_on_x_errors();
// Sleeps until the X server sends something, `also` (a descriptor) can be
// read, or `timeout_ms` has passed (-1: no limit). False at once when the
// window is not on X: the caller waits some other way.
bool wait_for_input(SDL_Window* window, int also, int timeout_ms);
// True when a window manager looks after the window's screen: one that has
// died leaves its name on the root window, but not its check window.
bool has_window_manager(SDL_Window* window);
// The desktop's scale from Xft.dpi (96 is 1), or 1 where it is not set.
double desktop_scale(SDL_Window* window);

struct Frame {
  int left = 0, right = 0, top = 0, bottom = 0;
};
// The window manager's frame around the window, asked for before the window
// is shown; waits up to `timeout_ms` for the answer. None where no window
// manager runs or none answers.
std::optional<Frame> frame_extents(SDL_Window* window, int timeout_ms);
// Moves the window's outside (its frame's, under a window manager) to `x`,
// `y` and sizes its inside, and waits up to `timeout_ms` for a window manager
// to have done it (or changed the size, or refused). SDL's own waits look
// in steps of 10 ms; SDL reads the new place and size from the events at
// its next pump. False at once when the window is not on X.
bool move_and_size(SDL_Window* window, int x, int y, int width, int height, int timeout_ms);
// Asks for the window to be shown, as SDL would, without waiting for a
// window manager to frame it. False at once when the window is not on X.
bool ask_to_map(SDL_Window* window);
// Waits until the window asked to show is mapped (under a window manager,
// once the manager has framed it), as SDL_ShowWindow would, which then finds
// it shown and does not ask again.
void wait_until_mapped(SDL_Window* window);
// Waits up to `timeout_ms` until the mapped window shows (its first Expose
// has come), and takes the Expose events that have come: a frame drawn
// wholly next covers them. Under a window manager the window shows once
// its frame does, a while after it is mapped; drawn before, it is lost.
void wait_until_shown(SDL_Window* window, int timeout_ms);
// True when the layout in force gives the main row's digits only with Shift
// (French and Belgian AZERTY).
bool digits_need_shift(SDL_Window* window);

}  // namespace host::window::x11
