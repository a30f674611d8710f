// Reads the front-end options, builds the machine over a host and runs the drill.
#include <cstdio>
#include <exception>
#include <string>

#include "drill/program.h"
#include "frontend.h"
#include "host/terminal/terminal_frontend.h"
#include "options.h"
#include "pc98/machine.h"

#if KUKU_HAVE_WINDOW
#include "host/window/window_frontend.h"
#elif defined(KUKU_WINDOW_PROGRAM)
#include "window_program.h"
#endif

namespace {

void drill_program(pc98::Host& host) {
  pc98::Machine machine(host);
  drill::run_program(machine);
  host.program_ended(machine.screen());
}

// A window when one is asked for, or when a display is there and nothing
// was asked for, as editors with both front ends do; else this terminal.
int run(const kuku::Options& options, [[maybe_unused]] char** argv) {
  const kuku::Program program = drill_program;
  const bool window_asked = options.front_end == kuku::FrontEnd::Window;
  const bool window_wanted =
      window_asked || (options.front_end == kuku::FrontEnd::Automatic && kuku::display_named());
#if KUKU_HAVE_WINDOW
  if (window_asked || (window_wanted && host::window::display_available())) return host::window::run(options, program);
#else
#if defined(KUKU_WINDOW_PROGRAM)
  if (window_wanted) kuku::hand_over_to_window_program(argv);
#endif
  if (window_asked) {
    std::fputs("kuku: the window front end is not installed with this kuku; try --terminal\n", stderr);
    return kuku::EXIT_USAGE;
  }
#endif
  return host::terminal::run(program);
}

}  // namespace

int main(int argc, char** argv) {
  const kuku::Options options = kuku::parse_options(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "kuku: %s\n%s", options.error.c_str(), kuku::usage_line().c_str());
    return kuku::EXIT_USAGE;
  }
  if (options.help) {
    std::fputs(kuku::usage_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kuku %s\n", KUKU_VERSION);
    return 0;
  }
  try {
    return run(options, argv);
  } catch (const pc98::ProgramBreak& b) {
    return b.status();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku: %s\n", e.what());
    return 1;
  }
}
