// What kuku --record does instead of a drill: shows the record screen, or
// writes every answer kept out as CSV (--csv), adds the answers of a CSV file
// (--import FILE), or deletes the record once the user says Y (--forget).
#pragma once

#include <cstdio>
#include <optional>

#include "app/options.h"
#include "record/screen.h"

namespace app {

// Does the task `options` asks for, the question of --forget answered on
// `answers`; gives the exit status: 0 when done, 1 after a sentence on
// stderr saying why not.
int run_record_task(const Options& options, std::FILE* answers = stdin);

// What the record screen shows of this user's record; nothing, after a
// sentence on stderr, where it cannot be read.
std::optional<record::RecordSummary> read_record_summary();

}  // namespace app
