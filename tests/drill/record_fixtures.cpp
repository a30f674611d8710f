// Records the start-up screen fixture anew: run by make fixtures when the
// start-up screen changes on purpose, never by the tests themselves.
#include <cstdio>
#include <fstream>

#include "drill/start_up_screen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kuku_record_fixtures FIXTURE_DIRECTORY\n", stderr);
    return 2;
  }
  host::ScriptedHost host;
  host.set_time_of_day(test::START_UP_TIME);
  pc98::Machine m(host);
  services::TickTimer timer(host);
  drill::start_up(m, timer);
  const std::string path = std::string(argv[1]) + "/start_up_screen.txt";
  std::ofstream out(path);
  out << test::start_up_screen_dump(m);
  if (!out.flush()) {
    std::fprintf(stderr, "kuku_record_fixtures: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("recorded %s\n", path.c_str());
  return 0;
}
