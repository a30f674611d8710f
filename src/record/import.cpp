/*
 * Picks the imported answers not yet kept, matching them by keys cut to the second and counting
 * how many of each key are kept.
 */
#include "record/import.h"

#include <map>

namespace record {

// Rounds down before 1970 too: -1 ms gives -1000, not 0.
std::int64_t second_of(std::int64_t unix_ms) { return (unix_ms / 1000 - (unix_ms % 1000 < 0 ? 1 : 0)) * 1000; }

AnswerKey answer_key(const Answer& a) {
  return {second_of(a.answered_at.unix_ms), second_of(a.session_started.unix_ms), a.front_end, a.left, a.right,
          a.answer};
}

SessionKey session_key(const Moment& started, FrontEnd front_end) { return {second_of(started.unix_ms), front_end}; }

NewAnswers new_answers(std::span<const Answer> imported, const std::function<std::size_t(const AnswerKey&)>& kept) {
  // Counted before anything is added: two alike in the file are two
  // answers, as the drill judged them.
  std::map<AnswerKey, std::size_t> left_to_skip;
  for (const Answer& a : imported) {
    const AnswerKey k = answer_key(a);
    if (!left_to_skip.contains(k)) left_to_skip.emplace(k, kept(k));
  }
  NewAnswers out;
  for (std::size_t i = 0; i < imported.size(); ++i) {
    // With two kept and three alike in the file, the first two are skipped and the third is added.
    std::size_t& skip = left_to_skip[answer_key(imported[i])];
    if (skip > 0) {
      --skip;
      ++out.already_kept;
    } else {
      out.added.push_back(i);
    }
  }
  return out;
}

}  // namespace record
