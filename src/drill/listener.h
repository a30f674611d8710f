// What the drill tells whoever keeps account of it, as it happens: each call
// comes before the drill reads its next key, so that nothing judged is lost
// when the run is stopped there. A listener must neither wait nor throw: the
// drill goes on whatever it does.
#pragma once

#include <cstdint>

namespace drill {

struct Tally;

class Listener {
 public:
  virtual ~Listener() = default;
  // The question stands ready for an answer: shown new, or shown again in
  // red after a wrong answer. An answer's time runs from here.
  virtual void question_shown(std::uint16_t left, std::uint16_t right) = 0;
  // An answer typed with Enter and judged, told once the screen showing the
  // judgement (the count gone up) has been shown. `answer` is the number
  // typed.
  virtual void answer_judged(std::uint16_t left, std::uint16_t right, std::int16_t answer, bool correct) = 0;
  // The pupil ended the drill with Y at the prompt; the score is the one
  // about to be shown.
  virtual void drill_ended(const Tally& tally, std::uint16_t score) = 0;
};

}  // namespace drill
