// Reads the command line, picks a front end from the table, runs the drill
// over it, and turns how it ended into the exit status: a front end's break
// carries the status it chose, every other ending gets its status here.
// With --record it shows the record instead, or does what is asked of it.
#include <cstdio>
#include <exception>
#include <optional>

#include "app/drill_record.h"
#include "app/front_ends.h"
#include "app/options.h"
#include "app/record_tasks.h"
#include "pc98/machine.h"
#include "record/screen.h"

namespace {

// `program` on a machine over the front end `f`, which is told when it ends.
template <class Program>
void run_program_on(const host::FrontEnd& f, const app::Options& options, const Program& program) {
  f.run(options.settings, [&](pc98::Host& host) {
    pc98::Machine computer(host);
    program(computer);
    host.program_ended(computer.screen());
  });
}

// `run_on` over the front end asked for; else over the first of the table
// that can run here, and the next when it turns out it cannot; else the
// last, to say why not.
template <class RunOn>
void run_on_a_front_end(const app::Options& options, const RunOn& run_on) {
  if (options.front_end != nullptr) return run_on(*options.front_end);
  const auto table = app::front_ends();
  for (const host::FrontEnd* f : table.first(table.size() - 1)) {
    if (!f->can_run_here()) continue;
    try {
      return run_on(*f);
    } catch (const host::Unavailable&) {
      // nothing shown yet: the next one
    }
  }
  run_on(*table.back());
}

// Every front end has put its screen back as it found it by the time its
// exception arrives here.
template <class RunOn>
int play(const app::Options& options, const RunOn& run_on) {
  try {
    run_on_a_front_end(options, run_on);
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

// kuku --record: what is kept, read before any front end starts, shown on
// the one a drill would take.
int show_record(const app::Options& options) {
  const std::optional<record::RecordSummary> summary = app::read_record_summary();
  if (!summary) return host::EXIT_ERROR;
  return play(options, [&](const host::FrontEnd& f) {
    run_program_on(f, options, [&](pc98::Machine& m) { record::show_record(m, *summary); });
  });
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
  if (options.record && options.record_task == app::RecordTask::None) return show_record(options);
  if (options.record) return app::run_record_task(options);
  app::DrillRecord record(options.keep_record);
  // The drill's record kept as of the front end it plays on.
  const int status = play(options, [&](const host::FrontEnd& f) {
    run_program_on(f, options, [&](pc98::Machine& m) { record.play(m, f.name); });
  });
  std::fputs(record.closing_words().c_str(), stderr);
  return status;
}
