// What kuku --record does instead of a drill: writes every answer kept out
// as CSV (--csv), adds the answers of a CSV file (--import FILE), or deletes
// the record once the user says Y (--forget).
#pragma once

#include <cstdio>

#include "app/options.h"

namespace app {

// Does the task `options` asks for, the question of --forget answered on
// `answers`; gives the exit status: 0 when done, 1 after a sentence on
// stderr saying why not.
int run_record_task(const Options& options, std::FILE* answers = stdin);

}  // namespace app
