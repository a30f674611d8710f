// What an import of answers from a file (an exported CSV) adds, as both
// stores take it, so that a record taken from the programs to the page and
// back never holds an answer twice:
//
// - An answer is kept already when one of the same moment (to the second),
//   question, answer and session (its start to the second, and its front
//   end) is; as many of those as are kept are not added again, so a file
//   imported twice adds nothing the second time, and two alike in a file are
//   two answers.
// - An answer joins the session kept that started in that second with that
//   front end, or a new one, of which nothing but its start is known
//   (unfinished).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "record/record.h"

namespace record {

// The first millisecond of the second a moment falls in: what an imported
// answer's moments are compared by, as the file gives them to the second.
std::int64_t second_of(std::int64_t unix_ms);

// What tells one answer from another when it comes back from a file: its
// moment's second, its session's second and front end, its question and
// the answer typed.
struct AnswerKey {
  std::int64_t answered_second = 0, session_second = 0;
  FrontEnd front_end = FrontEnd::Terminal;
  int left = 0, right = 0, answer = 0;
  friend auto operator<=>(const AnswerKey&, const AnswerKey&) = default;
};
AnswerKey answer_key(const Answer& a);

// A session as an imported answer names it: the second it started in, and
// its front end.
using SessionKey = std::pair<std::int64_t, FrontEnd>;
SessionKey session_key(const Moment& started, FrontEnd front_end);

struct NewAnswers {
  std::vector<std::size_t> added;  // places in the file, in its order
  std::size_t already_kept = 0;
};

// Which of `imported` are not kept already, where `kept(k)` says how many
// answers of key k the record holds before the import.
NewAnswers new_answers(std::span<const Answer> imported, const std::function<std::size_t(const AnswerKey&)>& kept);

}  // namespace record
