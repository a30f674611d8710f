// The page's record: IndexedDB, which the page's script keeps (its database
// "kuku", a store of answers and one of sessions, with the fields of
// record.h). Writing never waits: each write is put in a transaction of its
// own before the call returns, before the drill reads its next key, and
// IndexedDB commits it moments later; one that fails is the page's to say
// (a line on the page: this drill's answers are not kept), never the
// drill's. Reading waits for IndexedDB, the program suspended meanwhile.
#pragma once

#include <vector>

#include "record/record.h"
#include "record/screen.h"
#include "record/store.h"

namespace record_indexeddb {

class IndexedDbStore : public record::Store {
 public:
  // Tells the page's script how the record's rows are laid out.
  IndexedDbStore();

  void start_session(const record::Session& session) override;
  void add_answer(const record::Answer& answer, const record::Session& session) override;
  void end_session(const record::Session& session) override;

  // Reads the whole record anew from IndexedDB, waiting for it; nothing
  // where there is no IndexedDB. Only from the program's own course (where
  // it may wait: a key wait, between drills).
  void load();
  // Reads what the record screen shows anew, in the same way: the last
  // sessions it shows, the answers of the sessions in which each fact was
  // last answered, and how many answers, days and sessions with answers
  // there are.
  void load_summary();
  // The record as the page's script read it last (load() or
  // load_summary(), or the page's own reading before it calls in), each in
  // the order it happened, as IndexedDB's indexes by time give them.
  std::vector<record::Answer> answers() override;
  std::vector<record::Session> sessions() override;
  // What the record screen shows, as record::summarize gives it of every
  // answer and session, from what load_summary() read (the record's answers()
  // and sessions() are then only those it read).
  record::RecordSummary summary();
};

}  // namespace record_indexeddb
