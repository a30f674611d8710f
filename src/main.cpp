// Reads the front-end options, builds the machine over a host and runs the drill.
#include <cstdio>
#include <exception>
#include <string>

#include "drill/program.h"
#include "frontend.h"
#include "options.h"
#include "pc98/machine.h"

#if KUKU_HAVE_TERMINAL
#include "host/terminal/terminal_frontend.h"
#endif
#if KUKU_HAVE_WINDOW
#include "host/window/window_frontend.h"
#endif
#if !KUKU_HAVE_TERMINAL
#include "host/scripted/scripted_host.h"
#include "pc98/sjis.h"
#endif

namespace {

void drill_program(pc98::Host& host) {
  pc98::Machine machine(host);
  drill::run_program(machine);
}

#if !KUKU_HAVE_TERMINAL
int print_start_up_screen() {
  // No interactive front end is built: show what the pupil will see first.
  host::ScriptedHost host;
  pc98::Machine machine(host);
  machine::TickTimer timer(host);
  drill::start_up(machine, timer);
  std::fputs(pc98::dump_characters(machine.screen()).c_str(), stdout);
  return 0;
}
#endif

int run(const kuku::Options& options) {
  const kuku::Program program = drill_program;
#if KUKU_HAVE_WINDOW
  if (options.front_end == kuku::FrontEnd::Window ||
      (options.front_end == kuku::FrontEnd::Automatic && host::window::display_available())) {
    return host::window::run(options, program);
  }
#else
  if (options.front_end == kuku::FrontEnd::Window) {
    std::fputs("kuku: this kuku was built without the window front end; try --terminal\n", stderr);
    return kuku::EXIT_USAGE;
  }
#endif
#if KUKU_HAVE_TERMINAL
  return host::terminal::run(program);
#else
  (void)program;
  return print_start_up_screen();
#endif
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
    return run(options);
  } catch (const pc98::ProgramBreak& b) {
    return b.status();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku: %s\n", e.what());
    return 1;
  }
}
