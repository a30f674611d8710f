// Keeps the record of one drill as it is played: told by the drill of each
// answer, it writes the answer to the store there and then, before the drill
// reads its next key. A store that fails is left alone from then on, and the
// drill plays on; trouble() says why for the one line at the end.
#pragma once

#include <cstdint>
#include <string>

#include "drill/listener.h"
#include "record/record.h"
#include "record/store.h"

namespace record {

// The time, as the keeper needs it: the wall clock with its offset for what
// is kept, and a steady count of milliseconds for how long an answer took.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual Moment now() = 0;
  virtual std::uint64_t steady_ms() = 0;
};

class Keeper : public drill::Listener {
 public:
  // No store: nothing is kept, and `why` says why not.
  Keeper(Store* store, Clock& clock, FrontEnd front_end, std::string why = {});

  void question_shown(std::uint16_t left, std::uint16_t right) override;
  void answer_judged(std::uint16_t left, std::uint16_t right, std::int16_t answer, bool correct) override;
  void drill_ended(const drill::Tally& tally, std::uint16_t score) override;

  // The drill ended some other way (a break, a signal, a closed window): the
  // session is ended so, with the score it would have shown. Once only; after
  // drill_ended it does nothing.
  void end(Ending how);
  // The drill goes on after all (a page put away as it was left, and
  // brought back): the session is running again, kept so with the next
  // write, and ends again later. A drill that ended itself (drill_ended)
  // stays ended: only its score is left to see.
  void resume();

  // Empty while everything was kept; else why this session's answers were not.
  const std::string& trouble() const { return trouble_; }
  const Session& session() const { return session_; }

 private:
  template <class Write>
  void write(Write&& w);

  Store* store_;
  Clock& clock_;
  Session session_;
  std::uint64_t shown_at_ = 0;
  bool ended_ = false;
  bool drill_over_ = false;  // drill_ended came: ended for good
  std::string trouble_;
};

}  // namespace record
