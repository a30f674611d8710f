#include "host/window/window_frontend.h"

#include <optional>
#include <string>

#include "host/window/window_host.h"

namespace host::window {

// Whether the display really opens is found by opening it, once: run says
// Unavailable when it does not, and the automatic choice goes on.
bool display_available() { return display_named(); }

void run(const Settings& settings, const Program& program) {
  if (!display_named()) {
    throw Unavailable("there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                      "try --terminal");
  }
  std::optional<WindowHost> host;
  try {
    host.emplace(settings.scale, settings.mute);
  } catch (const WindowUnavailable& e) {
    throw Unavailable(std::string(e.what()) + "; try --terminal");
  }
  program(*host);
}

}  // namespace host::window
