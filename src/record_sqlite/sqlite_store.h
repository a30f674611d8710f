// The record of the programs (kuku and kuku-window): one SQLite file for
// each user, which every drill of that user writes to, two at once too. It
// never leaves the drill with a fault it cannot say in a sentence: every
// failure is a record::StoreError, and a file it cannot read is set aside
// under a new name, never written over or deleted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "record/record.h"
#include "record/screen.h"
#include "record/store.h"

namespace record_sqlite {

class Connection;  // to SQLite, in sqlite_store.cpp

// $XDG_DATA_HOME/kuku/record.sqlite3, with ~/.local/share in place of
// XDG_DATA_HOME where it is unset or not an absolute path; the home is
// HOME's, or the user's own where HOME is unset or not absolute. Throws
// record::StoreError where there is no home, or it is not a folder.
std::filesystem::path record_file();

// What an import did: answers added, and answers it found kept already.
struct Imported {
  std::size_t added = 0;
  std::size_t already_kept = 0;
};

class SqliteStore : public record::Store {
 public:
  // How much of the file opening reads: all of it, so that a damaged page
  // is found before a drill adds to it; or no more than its header, for
  // the record screen, which reads little of a record of years (see
  // summary()).
  enum class Check { WholeFile, Header };

  // Opens the record in `file`, making its folders (for this user alone)
  // and the record as needed, or brings a record of an earlier kuku up to
  // date. A file that is not a kuku record, or is damaged, is set aside
  // (set_aside() names it) and a new record begun; a newer kuku's record is
  // left as it is, and StoreError says so.
  explicit SqliteStore(std::filesystem::path file, Check check = Check::WholeFile);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // Makes the first answer's write as quick as the next ones: the log
  // begun, its header synced. For a drill's record, while the pupil reads
  // the first question.
  void ready_for_answers();

  void start_session(const record::Session& session) override;
  void add_answer(const record::Answer& answer, const record::Session& session) override;
  void end_session(const record::Session& session) override;
  std::vector<record::Answer> answers() override;
  std::vector<record::Session> sessions() override;

  // What the record screen shows, as record::summarize gives it of every
  // answer and session, reading no more of a record of years than it needs:
  // the answers and their days counted in the file, the answers of the
  // drills in which each fact was last answered, the sessions. Where what it
  // reads is damaged, the file is checked whole as a drill's opening checks
  // it, and set aside if it is damaged.
  record::RecordSummary summary();

  // Where the unreadable file found in its place was moved, if one was.
  const std::optional<std::filesystem::path>& set_aside() const { return set_aside_; }

  // Adds answers from elsewhere (an exported file), all or none. An answer
  // is kept already when one of the same moment (to the second), question,
  // answer and session (its start to the second, and its front end) is: as
  // many of those as are kept are not added again, so a file imported twice
  // adds nothing the second time. An answer's session is the one kept that
  // started in that second with that front end, or a new one.
  Imported add_answers(std::span<const record::Answer> answers);
  // Deletes every answer and session, leaving an empty record.
  void forget();

 private:
  void open_locked(Check check);
  void open(Check check);
  record::RecordSummary read_summary();
  void keep_session(const record::Session& session);

  std::filesystem::path file_;
  std::unique_ptr<Connection> db_;
  std::optional<std::filesystem::path> set_aside_;
  std::optional<std::int64_t> session_id_;  // the drill's own, once started
  Check checked_ = Check::WholeFile;
};

}  // namespace record_sqlite
