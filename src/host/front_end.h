// What every front end shares with the program that starts it: the program
// to run over the front end's host, the settings the command line gives it,
// how it says it cannot run here, and the exit statuses.
#pragma once

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "pc98/host.h"

namespace host {

using Program = std::function<void(pc98::Host&)>;

// The process exit statuses: 0 after the normal end; after a break, 128 and
// the signal's number as a shell reports it (Ctrl-C and a closed window 130,
// SIGTERM 143, a hang-up or a lost terminal 129); EXIT_USAGE for a command
// line that cannot be used or a front end that cannot run here; 1 for any
// other error, with its sentence on stderr.
inline constexpr int EXIT_ERROR = 1;
inline constexpr int EXIT_USAGE = 2;
constexpr int exit_status_for_signal(int signo) { return 128 + signo; }
inline constexpr int EXIT_BREAK = exit_status_for_signal(2);

// The settings a front end may take from the command line.
struct Settings {
  double scale = 0;  // desktop pixels per machine pixel; 0: as large as the desktop holds
  bool mute = false;
};

// Thrown by a front end that cannot run here (no terminal, no display),
// before it has shown anything: the automatic choice then tries the next.
class Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True when the environment names a desktop display to open a window on.
inline bool display_named() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

}  // namespace host
