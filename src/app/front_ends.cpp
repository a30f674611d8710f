#include "app/front_ends.h"

#include <unistd.h>

#include <array>

#include "app/window_door.h"
#include "host/terminal/terminal_frontend.h"

namespace app {

namespace {

bool terminal_can_run_here() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }
void run_terminal(const Options&, const host::Program& program) { host::terminal::run(program); }

// A window when a display is there and nothing else was asked for, as
// editors with both front ends do; else the terminal kuku was started from.
constexpr std::array TABLE = {
    FrontEnd{"window", "play in a window, pixel for pixel, with sound", window_can_run_here, run_window},
    FrontEnd{"terminal", "play in this terminal (the default without a display)", terminal_can_run_here,
             run_terminal},
};

}  // namespace

std::span<const FrontEnd> front_ends() { return TABLE; }

const FrontEnd* find_front_end(std::string_view name) {
  for (const FrontEnd& f : TABLE) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace app
