// A made-up record as large as years of practice, the same on every run:
// 250,000 answers in 2,500 drills of 100 over six years (2,190 days, one
// drill a day and a second on some). Each fact is picked by a linear
// congruential step, one answer in eight is wrong and one wrong in two is
// tried again. The record screen's bench summarizes it; the whole-process
// bench imports it into a record file.
#pragma once

#include <cstdint>
#include <vector>

#include "record/record.h"

namespace bench {

struct LargeRecord {
  std::vector<record::Answer> answers;
  std::vector<record::Session> sessions;
};

inline const LargeRecord& large_record() {
  static const LargeRecord r = [] {
    constexpr int DRILLS = 2'500, DAYS = 2'190;
    constexpr std::int64_t HOUR_MS = 3'600'000, DAY_MS = 24 * HOUR_MS;
    constexpr std::int64_t FIRST_DAY_MS = 1'609'426'800'000;  // 2021-01-01 00:00 in Tokyo
    constexpr std::int16_t TOKYO = 540;
    LargeRecord out;
    out.answers.reserve(DRILLS * 100);
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1'103'515'245u + 12'345u, seed >> 16; };
    for (int d = 0; d < DRILLS; ++d) {
      record::Session s;
      // At 16:00, or 17:00 for the second drill of a day.
      const std::int64_t day = std::int64_t{d} * DAYS / DRILLS;
      s.started = {FIRST_DAY_MS + day * DAY_MS + (16 + d % 2) * HOUR_MS, TOKYO};
      std::int64_t now = s.started.unix_ms;
      while (s.correct + s.wrong < 100) {
        const std::uint32_t fact = next() % 100;
        const bool wrong = next() % 8 == 0;
        for (int attempt = 0; attempt < (wrong && next() % 2 == 0 ? 2 : 1) && s.correct + s.wrong < 100; ++attempt) {
          record::Answer a;
          now += 4'000;
          a.answered_at = {now, TOKYO};
          a.left = static_cast<std::uint8_t>(fact / 10);
          a.right = static_cast<std::uint8_t>(fact % 10);
          a.correct = !wrong || attempt == 1;
          // A wrong answer is off by 1 to 9, which stays within 0-99.
          a.answer = static_cast<std::uint16_t>(a.left * a.right + (a.correct ? 0 : 1 + next() % 9));
          a.ms = 1'000 + next() % 5'000;
          a.session_started = s.started;
          out.answers.push_back(a);
          ++(a.correct ? s.correct : s.wrong);
        }
      }
      s.score = static_cast<std::uint16_t>(s.correct);
      out.sessions.push_back(s);
    }
    return out;
  }();
  return r;
}

}  // namespace bench
