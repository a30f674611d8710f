// What every front end shares with the program that starts it: its entry in
// the program's table of front ends (its name, its options, whether it can
// run here, how to run a program over it), the settings the command line
// gives it, how it says it cannot run here, and the exit statuses.
#pragma once

#include <cstdlib>
#include <functional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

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

// An option of a front end's own on the command line: --NAME alone, or, with
// a value name, --NAME N or --NAME=N with N a number from `least` to `most`
// written with digits and a point, such as `example`.
struct Option {
  std::string_view name;
  std::string_view value_name;  // empty for an option that takes no value
  std::string_view what;        // for --help
  double least = 0, most = 0;
  std::string_view example = {};
};

// The options the command line gave, by name: a number's value, 1 for an
// option that takes none.
class Settings {
 public:
  double value(std::string_view option, double otherwise = 0) const {
    for (const auto& [name, value] : values_) {
      if (name == option) return value;
    }
    return otherwise;
  }
  void set(std::string_view option, double value) { values_.emplace_back(option, value); }
  bool empty() const { return values_.empty(); }
  // The command line as given, for a front end that hands over to a program
  // of its own.
  const char* const* argv = nullptr;

 private:
  std::vector<std::pair<std::string_view, double>> values_;
};

// A front end as the program's table holds it. Its folder's CMakeLists.txt
// registers it (kuku_front_end); the program tries the front ends by the TRY
// each is registered with, lowest first.
struct FrontEnd {
  std::string_view name;  // --NAME chooses it
  std::string_view what;  // for --help
  std::span<const Option> options;
  // Asked by the automatic choice before it tries the front end.
  bool (*can_run_here)();
  // Runs the program to its end. A break comes back as pc98::ProgramBreak, a
  // front end that cannot run here as host::Unavailable, any other failure as
  // an exception with its sentence.
  void (*run)(const Settings& settings, const Program& program);
};

// Thrown by a front end that cannot run here (no terminal, no display),
// before it has shown anything: the automatic choice then tries the next.
class Unavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The variables that name a desktop display to open a window on.
inline constexpr const char* DISPLAY_VARIABLES[] = {"DISPLAY", "WAYLAND_DISPLAY"};

// True when the environment names a desktop display.
inline bool display_named() {
  for (const char* name : DISPLAY_VARIABLES) {
    const char* v = std::getenv(name);
    if (v != nullptr && *v != '\0') return true;
  }
  return false;
}

}  // namespace host
