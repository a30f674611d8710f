#include "host/window/window_frontend.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/window/window_host.h"

namespace host::window {

namespace {

bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

}  // namespace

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
