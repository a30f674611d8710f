#include "record_indexeddb/import.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

#include "drill/score.h"

namespace record_indexeddb {

namespace {

using record::Answer;
using record::Session;

std::int64_t second_of(std::int64_t unix_ms) { return unix_ms / 1000 - (unix_ms % 1000 < 0 ? 1 : 0); }

// What tells one answer from another when it comes back from a file.
using AnswerKey = std::tuple<std::int64_t, std::int64_t, record::FrontEnd, int, int, int>;
AnswerKey key_of(const Answer& a) {
  return {second_of(a.answered_at.unix_ms), second_of(a.session_started.unix_ms), a.front_end, a.left, a.right,
          a.answer};
}

// A session by the second it started in and its front end.
using SessionKey = std::pair<std::int64_t, record::FrontEnd>;
SessionKey session_key(const record::Moment& started, record::FrontEnd f) { return {second_of(started.unix_ms), f}; }

void count(std::uint16_t& n) {
  if (n < std::numeric_limits<std::uint16_t>::max()) ++n;
}

}  // namespace

Additions additions_of(std::span<const Answer> kept, std::span<const Session> sessions,
                       std::span<const Answer> imported) {
  std::map<AnswerKey, std::size_t> left_to_skip;
  for (const Answer& a : kept) ++left_to_skip[key_of(a)];
  // The first kept of each second and front end; the sessions joined, in
  // the order they were first joined.
  std::map<SessionKey, const Session*> kept_sessions;
  for (const Session& s : sessions) kept_sessions.try_emplace(session_key(s.started, s.front_end), &s);
  std::map<SessionKey, std::size_t> joined;

  Additions out;
  for (const Answer& a : imported) {
    auto skip = left_to_skip.find(key_of(a));
    if (skip != left_to_skip.end() && skip->second > 0) {
      --skip->second;
      ++out.already_kept;
      continue;
    }
    const SessionKey k = session_key(a.session_started, a.front_end);
    auto j = joined.find(k);
    if (j == joined.end()) {
      Session s;
      if (const auto found = kept_sessions.find(k); found != kept_sessions.end()) {
        s = *found->second;
      } else {
        s.started = a.session_started;
        s.front_end = a.front_end;
      }
      j = joined.emplace(k, out.sessions.size()).first;
      out.sessions.push_back(s);
    }
    Session& s = out.sessions[j->second];
    count(a.correct ? s.correct : s.wrong);
    s.score = drill::score_percent(drill::Tally{s.correct, s.wrong});
    Answer added = a;
    added.session_started = s.started;
    out.answers.push_back(added);
  }
  return out;
}

}  // namespace record_indexeddb
