#include "host/window/window_frontend.h"

#include <cstdio>
#include <string>

#include "host/window/window_host.h"

namespace host::window {

std::optional<int> run(const kuku::Options& options, const kuku::Program& program) {
  const bool asked = options.front_end == kuku::FrontEnd::Window;
  auto cannot = [&](const std::string& why) -> std::optional<int> {
    if (!asked) return std::nullopt;
    std::fprintf(stderr, "kuku: %s; try --terminal\n", why.c_str());
    return kuku::EXIT_USAGE;
  };
  if (!kuku::display_named()) {
    return cannot("there is no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)");
  }
  std::optional<WindowHost> host;
  try {
    host.emplace(options.scale, options.mute);
  } catch (const WindowUnavailable& e) {
    return cannot(e.what());
  }
  program(*host);
  return 0;
}

}  // namespace host::window
