/*
 * Counts the kept answers by key, lets new_answers() choose which imported ones to add, then puts
 * each under its session. A session is copied out once, when its first answer arrives, and later
 * answers raise the counts of that copy; the inputs stay unchanged.
 */
#include "record_indexeddb/import.h"

#include <cstdint>
#include <limits>
#include <map>

#include "drill/score.h"
#include "record/import.h"

namespace record_indexeddb {

namespace {

using record::Answer;
using record::Session;

// Stops at 65535 instead of wrapping to 0.
void count(std::uint16_t& n) {
  if (n < std::numeric_limits<std::uint16_t>::max()) ++n;
}

}  // namespace

Additions additions_of(std::span<const Answer> kept, std::span<const Session> sessions,
                       std::span<const Answer> imported) {
  std::map<record::AnswerKey, std::size_t> kept_of;
  for (const Answer& a : kept) ++kept_of[record::answer_key(a)];
  const record::NewAnswers chosen = record::new_answers(imported, [&](const record::AnswerKey& k) {
    const auto found = kept_of.find(k);
    return found == kept_of.end() ? std::size_t{0} : found->second;
  });
  // The first kept of each second and front end; the sessions joined, in
  // the order they were first joined.
  std::map<record::SessionKey, const Session*> kept_sessions;
  // try_emplace leaves an existing entry alone, so the first session of a key wins. The pointers
  // lead into the caller's span.
  for (const Session& s : sessions) kept_sessions.try_emplace(record::session_key(s.started, s.front_end), &s);
  std::map<record::SessionKey, std::size_t> joined;

  Additions out;
  out.already_kept = chosen.already_kept;
  for (const std::size_t i : chosen.added) {
    const Answer& a = imported[i];
    const record::SessionKey k = record::session_key(a.session_started, a.front_end);
    auto j = joined.find(k);
    if (j == joined.end()) {
      Session s;
      if (const auto found = kept_sessions.find(k); found != kept_sessions.end()) {
        s = *found->second;
      } else {
        s.started = a.session_started;
        s.front_end = a.front_end;
      }
      // An index, since push_back may move the sessions and leave a pointer dangling.
      j = joined.emplace(k, out.sessions.size()).first;
      out.sessions.push_back(s);
    }
    Session& s = out.sessions[j->second];
    count(a.correct ? s.correct : s.wrong);
    s.score = drill::score_percent(drill::Tally{s.correct, s.wrong});
    Answer added = a;
    // A kept session that started at 5400 ms is joined by an answer naming 5000 ms, which takes
    // 5400 here to match it exactly.
    added.session_started = s.started;
    out.answers.push_back(added);
  }
  return out;
}

}  // namespace record_indexeddb
