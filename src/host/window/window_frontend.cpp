#include "host/window/window_frontend.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "host/window/window_host.h"

namespace host::window {

bool display_available() {
  if (!display_named()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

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
