// Reads the front-end options, builds the machine over a host and runs the drill.
#include <cstdio>
#include <exception>
#include <string>

#include "drill/program.h"
#include "host/scripted/scripted_host.h"
#include "options.h"
#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace {

int print_start_up_screen() {
  // No interactive front end is built yet: show what the pupil will see first.
  host::ScriptedHost host;
  pc98::Machine machine(host);
  machine::TickTimer timer(host);
  drill::start_up(machine, timer);
  std::fputs(pc98::dump_characters(machine.screen()).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const kuku::Options options = kuku::parse_options(argc, argv);
  if (!options.error.empty()) {
    std::fprintf(stderr, "kuku: %s\n%s", options.error.c_str(), kuku::usage_line().c_str());
    return 2;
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
    return print_start_up_screen();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku: %s\n", e.what());
    return 1;
  }
}
