// The record's values as rows of numbers, as they pass between the program
// and the page's script, which keeps them in IndexedDB as objects with the
// same fields, under the same names (record/record.h). The layout of a row
// is written out for the script (layout()), so that the names and the order
// of the fields are kept here alone.
//
// A row holds each field in turn: a number as itself, a flag as 1 or 0, a
// moment as its two numbers (unix_ms, utc_offset_minutes), a moment that is
// not there as two NaNs, a name (front_end, ending) as its place in the
// table of names that layout() gives.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "record/record.h"

namespace record_indexeddb {

inline constexpr std::size_t ANSWER_ROW = 10;
inline constexpr std::size_t SESSION_ROW = 9;

void append_row(const record::Answer& a, std::vector<double>& rows);
void append_row(const record::Session& s, std::vector<double>& rows);

// What a row read from the page stands for; nothing for a row that cannot
// be one (a field missing, out of its range, a name unknown): IndexedDB
// holds whatever was put there, by this build or another.
std::optional<record::Answer> answer_of_row(std::span<const double, ANSWER_ROW> row);
std::optional<record::Session> session_of_row(std::span<const double, SESSION_ROW> row);

// For the page's script, one line each: the answer's fields, the session's,
// the front ends' names, the endings' names, each item after a space:
//   answered_at:moment left right answer correct:flag ms session_started:moment front_end:front_end
//   started:moment ended:moment? front_end:front_end ending:ending correct wrong score
//   terminal window page
//   unfinished confirmed interrupted signal closed page-closed
std::string layout();

}  // namespace record_indexeddb
