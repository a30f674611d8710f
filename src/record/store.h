// Where the record is kept, as the keeper of a drill and the record screen
// see it. Each store (SQLite for the programs, IndexedDB for the page) lives
// beside this room; tests keep theirs in memory.
#pragma once

#include <stdexcept>
#include <vector>

#include "record/record.h"

namespace record {

// A store that cannot do what it is asked, with one sentence saying why.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;
  // A drill begins: `session` as it starts.
  virtual void start_session(const Session& session) = 0;
  // One answer judged, with its session's counts and score after it. Kept
  // for good when this returns.
  virtual void add_answer(const Answer& answer, const Session& session) = 0;
  // The drill ended: `session` as it ended.
  virtual void end_session(const Session& session) = 0;

  // Everything kept, each in the order it happened.
  virtual std::vector<Answer> answers() = 0;
  virtual std::vector<Session> sessions() = 0;
};

}  // namespace record
