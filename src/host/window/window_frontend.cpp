#include "host/window/window_frontend.h"

#include <optional>
#include <string>

#include "host/window/window_host.h"

namespace host::window {

namespace {

// Without a display, or when none of the desktop's displays opens (nor the
// one SDL_VIDEODRIVER names), or no window can be opened: host::Unavailable,
// before anything is shown.
void run(const Settings& settings, const Program& program) {
  if (!display_named()) {
    throw Unavailable("there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                      "try --terminal");
  }
  std::optional<WindowHost> host;
  try {
    // Scale 0: as large as the desktop holds it.
    host.emplace(settings.value(SCALE), settings.value(MUTE) != 0);
  } catch (const Unavailable& e) {
    throw Unavailable(std::string(e.what()) + "; try --terminal");
  }
  program(*host);
}

}  // namespace

// Whether the display really opens is found by opening it, once: run says
// Unavailable when it does not, and the automatic choice goes on.
const FrontEnd IN_PROCESS = front_end(display_named, run);

}  // namespace host::window
