// What main hands a front end: the whole program, to run over the front
// end's host. A front end returns the process exit status: 0 after the
// normal end, 130 after a break, 1 or 2 with a sentence on stderr after an error.
#pragma once

#include <cstdlib>
#include <functional>

#include "pc98/host.h"

namespace kuku {

using Program = std::function<void(pc98::Host&)>;

inline constexpr int EXIT_BREAK = 130;
inline constexpr int EXIT_USAGE = 2;

// True when the environment names a desktop display to open a window on.
inline bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

}  // namespace kuku
