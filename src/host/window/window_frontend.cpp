#include "host/window/window_frontend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/window/window_host.h"

namespace host::window {

using kuku::display_named;

bool display_available() {
  if (!display_named()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int run(const kuku::Options& options, const kuku::Program& program) {
  if (!display_named()) {
    std::fputs("kuku: there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
               "try --terminal\n",
               stderr);
    return kuku::EXIT_USAGE;
  }
  try {
    WindowHost host(options.scale, options.mute);
    program(host);
  } catch (const WindowUnavailable& e) {
    std::fprintf(stderr, "kuku: %s; try --terminal\n", e.what());
    return kuku::EXIT_USAGE;
  }
  return 0;
}

}  // namespace host::window
