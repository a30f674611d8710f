// The command line: which front end, and the settings it takes, both from
// the table of front ends; whether the drill's record is kept; or, with
// --record, what to do with the record instead of a drill. The drill itself
// takes no settings.
#pragma once

#include <cstdint>
#include <string>

#include "host/front_end.h"

namespace app {

// What --record does: write the record out, add a file to it, forget it.
enum class RecordTask : std::uint8_t { None, Csv, Import, Forget };

struct Options {
  const host::FrontEnd* front_end = nullptr;  // none asked for: the automatic choice
  host::Settings settings;
  bool keep_record = true;  // false with --no-record
  bool record = false;      // --record: a task on the record, and no drill
  RecordTask record_task = RecordTask::None;
  std::string import_file;  // with --import
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line cannot be used
};

Options parse_options(int argc, const char* const* argv);
std::string usage_text();
std::string usage_line();

}  // namespace app
