// The drill loop: question after question, the pupil's answer judged against
// the product, the feedback for each outcome, and F1 with its quit prompt.
#pragma once

#include <cstdint>

#include "drill/listener.h"
#include "drill/question.h"
#include "pc98/keycode.h"
#include "pc98/machine.h"
#include "services/tick_timer.h"

namespace drill {

// Right and wrong answers so far. The counts stop at 65535 rather than wrap.
struct Tally {
  std::uint16_t correct = 0;
  std::uint16_t wrong = 0;
};

// Everything the drill keeps for the whole run.
struct DrillState {
  pc98::Machine& computer;
  services::TickTimer& timer;
  Question question{};
  Tally tally{};
  Listener* listener = nullptr;  // told of each answer as it is judged, if any
};

inline constexpr std::int16_t ANSWER_FIELD_COLUMN = 70;
inline constexpr std::int16_t ANSWER_FIELD_ROW = 23;
inline constexpr std::int16_t ANSWER_DIGITS = 2;
inline constexpr std::int16_t CORRECT_ROW = 22;
inline constexpr std::int16_t WRONG_ROW = 23;
inline constexpr std::int16_t PROMPT_COLUMN = 16;
inline constexpr std::int16_t PROMPT_ROW = 25;

// Returns when the pupil has confirmed the end with Y.
void run_drill(DrillState& d);
void show_question(pc98::Machine& m, std::uint16_t right, std::uint16_t left);
pc98::KeyCode on_correct(DrillState& d, std::uint16_t right, std::uint16_t left);
void on_wrong(DrillState& d, std::int16_t answer);

}  // namespace drill
