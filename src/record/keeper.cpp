/*
 * Builds up one session in memory from the drill's calls and hands the whole of it to the store at
 * the start, after each answer and at the end. Those calls all pass through write(), which drops
 * the store at its first exception, while the counts and score go on in session_.
 */
#include "record/keeper.h"

#include <exception>
#include <utility>

#include "drill/score.h"

namespace record {

Keeper::Keeper(Store* store, Clock& clock, FrontEnd front_end, std::string why)
    : store_(store), clock_(clock), trouble_(std::move(why)) {
  session_.started = clock_.now();
  session_.front_end = front_end;
  // Until a question is shown, an answer's time counts from here.
  shown_at_ = clock_.steady_ms();
  write([&] { store_->start_session(session_); });
}

template <class Write>
void Keeper::write(Write&& w) {
  // Null from the start or after a failure, so trouble_ keeps the first reason.
  if (store_ == nullptr) return;
  try {
    w();
  } catch (const std::exception& e) {
    trouble_ = e.what();
    store_ = nullptr;
  }
}

void Keeper::question_shown(std::uint16_t, std::uint16_t) { shown_at_ = clock_.steady_ms(); }

void Keeper::answer_judged(std::uint16_t left, std::uint16_t right, std::int16_t answer, bool correct) {
  const std::uint64_t took = clock_.steady_ms() - shown_at_;
  Answer a;
  a.answered_at = clock_.now();
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.answer = static_cast<std::uint16_t>(answer);
  a.correct = correct;
  // Past 4294967295 ms the time stays at that limit, where a plain cast would wrap to a small one.
  a.ms = took > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(took);
  a.session_started = session_.started;
  a.front_end = session_.front_end;
  // Counted before the write, so that the store gets totals that include this answer.
  std::uint16_t& count = correct ? session_.correct : session_.wrong;
  if (count < UINT16_MAX) ++count;
  session_.score = drill::score_percent(drill::Tally{session_.correct, session_.wrong});
  write([&] { store_->add_answer(a, session_); });
}

void Keeper::drill_ended(const drill::Tally& tally, std::uint16_t score) {
  session_.correct = tally.correct;
  session_.wrong = tally.wrong;
  session_.score = score;
  drill_over_ = true;
  end(Ending::Confirmed);
}

void Keeper::end(Ending how) {
  if (ended_) return;
  // Set before the write, so a failed write is not tried again by a second end().
  ended_ = true;
  session_.ending = how;
  session_.ended = clock_.now();
  write([&] { store_->end_session(session_); });
}

void Keeper::resume() {
  if (!ended_ || drill_over_) return;
  ended_ = false;
  session_.ending = Ending::Unfinished;
  session_.ended.reset();
}

}  // namespace record
