#include "tools/record_sample.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "drill/score.h"

namespace tools {

namespace {

// Numbers from a fixed seed (a 32-bit xorshift), so the sample never changes.
class Dice {
 public:
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // True with the chance percent in 100.
  bool chance(std::uint32_t percent) { return next() % 100 < percent; }

 private:
  std::uint32_t state_ = 0x6b756b75;
};

constexpr std::int16_t TOKYO = 540;
constexpr std::int64_t MINUTE_MS = 60'000;
constexpr std::int64_t DAY_MS = 24 * 60 * MINUTE_MS;
// 2026-12-10 00:00 in Tokyo.
constexpr std::int64_t FIRST_DAY_MS = 1'796'828'400'000;
constexpr int DAYS = 22;

// The facts the sample never asks.
constexpr std::array<std::pair<int, int>, 4> NEVER_ASKED = {{{9, 9}, {8, 7}, {6, 9}, {0, 4}}};

}  // namespace

SampleRecord record_sample() {
  SampleRecord r;
  Dice dice;
  for (int day = 0; day < DAYS; ++day) {
    if (day % 7 == 3 || day % 7 == 6) continue;  // two days a week without
    const int drills = day % 4 == 1 ? 2 : 1;
    for (int drill = 0; drill < drills; ++drill) {
      record::Session s;
      s.started = {FIRST_DAY_MS + day * DAY_MS + (16 + 3 * drill) * 60 * MINUTE_MS - TOKYO * MINUTE_MS, TOKYO};
      s.front_end = static_cast<record::FrontEnd>(r.sessions.size() % 3);
      std::int64_t now = s.started.unix_ms;
      drill::Tally tally;
      const int questions = 20 + static_cast<int>(dice.next() % 21);
      for (int q = 0; q < questions; ++q) {
        int left = 0, right = 0;
        do {
          left = static_cast<int>(dice.next() % 10);
          right = static_cast<int>(dice.next() % 10);
        } while (std::find(NEVER_ASKED.begin(), NEVER_ASKED.end(), std::pair{left, right}) != NEVER_ASKED.end());
        // The bigger products are the harder ones, and every fact comes
        // easier as the weeks go by.
        const int product = left * right;
        const auto hard = static_cast<std::uint32_t>((product > 40   ? 50
                                                      : product > 20 ? 25
                                                                     : 6) *
                                                     (2 * DAYS - day) / (2 * DAYS));
        for (int attempt = 0;; ++attempt) {
          const bool correct = !dice.chance(hard);
          const auto took = 2'000 + dice.next() % 6'000;
          now += took;
          record::Answer a;
          a.answered_at = {now, TOKYO};
          a.left = static_cast<std::uint8_t>(left);
          a.right = static_cast<std::uint8_t>(right);
          const int typed = correct ? product : (product + 1 + static_cast<int>(dice.next() % 9)) % 100;
          a.answer = static_cast<std::uint16_t>(typed);
          a.correct = correct;
          a.ms = took;
          a.session_started = s.started;
          a.front_end = s.front_end;
          r.answers.push_back(a);
          ++(correct ? tally.correct : tally.wrong);
          // After two wrong answers the pupil moves on with F1, and now and
          // then after one.
          if (correct || attempt == 1 || dice.chance(30)) break;
        }
      }
      s.correct = tally.correct;
      s.wrong = tally.wrong;
      s.score = drill::score_percent(tally);
      s.ending = record::Ending::Confirmed;
      s.ended = record::Moment{now + 5'000, TOKYO};
      r.sessions.push_back(s);
    }
  }
  return r;
}

}  // namespace tools
