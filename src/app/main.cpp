// Reads the command line, picks a front end from the table, runs the drill
// over it, and turns how it ended into the exit status: a front end's break
// carries the status it chose, every other ending gets its status here.
#include <cstdio>
#include <exception>

#include "app/front_ends.h"
#include "app/options.h"
#include "drill/program.h"
#include "pc98/machine.h"

namespace {

void drill_program(pc98::Host& host) {
  pc98::Machine computer(host);
  drill::run_program(computer);
  host.program_ended(computer.screen());
}

// The front end asked for; else the first of the table that can run here,
// and the next when it turns out it cannot; else the last, to say why not.
void run_on_a_front_end(const app::Options& options) {
  const host::Program program = drill_program;
  if (options.front_end != nullptr) return options.front_end->run(options.settings, program);
  const auto table = app::front_ends();
  for (const host::FrontEnd* f : table.first(table.size() - 1)) {
    if (!f->can_run_here()) continue;
    try {
      return f->run(options.settings, program);
    } catch (const host::Unavailable&) {
      // nothing shown yet: the next one
    }
  }
  table.back()->run(options.settings, program);
}

}  // namespace

int main(int argc, char** argv) {
  const app::Options options = app::parse_options(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "kuku: %s\n%s", options.error.c_str(), app::usage_line().c_str());
    return host::EXIT_USAGE;
  }
  if (options.help) {
    std::fputs(app::usage_text().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("kuku %s\n", KUKU_VERSION);
    return 0;
  }
  // Every front end has put its screen back as it found it by the time its
  // exception arrives here.
  try {
    run_on_a_front_end(options);
    return 0;
  } catch (const pc98::ProgramBreak& b) {
    return b.status();
  } catch (const host::Unavailable& e) {
    std::fprintf(stderr, "kuku: %s\n", e.what());
    return host::EXIT_USAGE;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku: %s\n", e.what());
    return host::EXIT_ERROR;
  }
}
