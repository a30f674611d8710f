#include "drill/question.h"

#include "drill/program.h"

namespace drill {

void choose_question(Question& q, std::uint16_t ticks_low, std::uint16_t seconds) {
  auto seed = static_cast<std::uint16_t>(ticks_low + seconds);
  const auto take = [&q](std::uint16_t s) {
    q.right = static_cast<std::uint16_t>(s % 10);
    q.left = static_cast<std::uint16_t>(s / 10 % 10);
  };
  take(seed);
  // One step is always enough: the ones digit of seed + 1 differs from that
  // of seed, and at the wrap from 65535 to 0 it goes from 5 to 0.
  if (q.right == q.prev_right && q.left == q.prev_left) take(static_cast<std::uint16_t>(seed + 1));
  q.prev_right = q.right;
  q.prev_left = q.left;
}

void next_question(pc98::Machine& m, const services::TickTimer& timer, Question& q) {
  const std::uint16_t seconds = clock_seconds(m);
  const auto ticks_low = static_cast<std::uint16_t>(timer.tick_read() & 0xFFFF);
  choose_question(q, ticks_low, seconds);
}

}  // namespace drill
