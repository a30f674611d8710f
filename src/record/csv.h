// The record's answers as a CSV file (RFC 4180, UTF-8), to take away and to
// bring back: a header line, then an answer a line, in the order given.
//   answered_at,left,right,answer,correct,ms,session_started,front_end
//   2026-12-31T09:05:07+09:00,3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal
// Moments are local time with its offset from UTC, to the second (a file
// may also give UTC as Z); left and right 0-9, the answer typed 0-99,
// correct 1 or 0 (as left x right is the answer or not), ms the whole
// milliseconds the answer took, front_end terminal, window or page.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record/record.h"

namespace record {

inline constexpr std::string_view CSV_HEADER = "answered_at,left,right,answer,correct,ms,session_started,front_end";

// The header and a line for each answer, each line ending in CRLF.
std::string csv_of(std::span<const Answer> answers);

// What is wrong with a file, and on which line (1 the header's); a quoted
// field that runs over several lines is on the line it starts.
struct CsvError {
  std::size_t line = 0;
  std::string what;
};

struct CsvAnswers {
  std::vector<Answer> answers;  // every answer of the file, or none
  std::optional<CsvError> error;
};

// Every answer of a file csv_of writes, its lines ended by CRLF or LF and its
// fields quoted or not; the first line that is not one, and why.
CsvAnswers answers_of_csv(std::string_view text);

}  // namespace record
