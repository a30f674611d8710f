#include "record_sqlite/sqlite_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "drill/drill.h"
#include "drill/score.h"
#include "host/shown_text.h"
#include "record/facts.h"
#include "record/import.h"

namespace record_sqlite {

namespace fs = std::filesystem;
using record::Answer;
using record::Moment;
using record::Session;
using record::StoreError;

namespace {

// "kuku" in ASCII, in the file's header (PRAGMA application_id): what tells
// a kuku record from any other SQLite file.
constexpr std::int32_t APPLICATION_ID = 0x6B756B75;

// Each drill holds the record's lock for one answer at a time, a moment; a
// lock held longer than this is a fault (a stopped program, another tool).
constexpr int BUSY_TIMEOUT_MS = 1000;

// The record's schema, a step for each version: UPGRADES[v] brings a record
// of version v to version v + 1, so that the record of any earlier kuku
// comes up to date one step after another. A new version adds its step at
// the end; a step once released never changes.
constexpr std::array<const char*, 1> UPGRADES = {
    // 1: the drills, and each answer in its drill.
    "CREATE TABLE sessions ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " started_ms INTEGER NOT NULL,"
    " started_utc_offset_minutes INTEGER NOT NULL,"
    " ended_ms INTEGER,"
    " ended_utc_offset_minutes INTEGER,"
    " front_end TEXT NOT NULL,"
    " ending TEXT NOT NULL,"
    " correct INTEGER NOT NULL CHECK (correct BETWEEN 0 AND 65535),"
    " wrong INTEGER NOT NULL CHECK (wrong BETWEEN 0 AND 65535),"
    " score INTEGER NOT NULL CHECK (score BETWEEN 0 AND 100));"
    "CREATE TABLE answers ("
    " id INTEGER PRIMARY KEY,"
    " session INTEGER NOT NULL REFERENCES sessions (id) ON DELETE CASCADE,"
    " answered_ms INTEGER NOT NULL,"
    " answered_utc_offset_minutes INTEGER NOT NULL,"
    " left_factor INTEGER NOT NULL CHECK (left_factor BETWEEN 0 AND 9),"
    " right_factor INTEGER NOT NULL CHECK (right_factor BETWEEN 0 AND 9),"
    " answer INTEGER NOT NULL CHECK (answer BETWEEN 0 AND 99),"
    " correct INTEGER NOT NULL CHECK (correct IN (0, 1)),"
    " ms INTEGER NOT NULL CHECK (ms BETWEEN 0 AND 4294967295));"
    "CREATE INDEX answers_by_time ON answers (answered_ms);"
    "CREATE INDEX answers_by_session ON answers (session);"
    "CREATE INDEX sessions_by_start ON sessions (started_ms);",
};
constexpr std::int64_t VERSION = static_cast<std::int64_t>(UPGRADES.size());

// The record's own file and those SQLite keeps beside it, by their endings.
constexpr std::array<std::string_view, 4> FILES_OF_A_RECORD = {"", "-wal", "-journal", "-shm"};

std::string shown(const fs::path& p) { return host::shown_path(p); }

fs::path with_ending(const fs::path& p, std::string_view ending) {
  fs::path out = p;
  out += std::string(ending);
  return out;
}

bool present(const fs::path& p) {
  struct stat st{};
  return lstat(p.c_str(), &st) == 0;
}

std::string system_reason(int error) { return std::strerror(error); }

// A fault SQLite reported, with its result code.
class SqliteFault : public StoreError {
 public:
  SqliteFault(int code, const std::string& why) : StoreError(why), code_(code & 0xFF) {}
  int code() const { return code_; }

 private:
  int code_;
};

// Makes the folders of `folder` that are missing, each for this user alone.
void make_folders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    struct stat st{};
    if (stat(made.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) throw StoreError(shown(made) + " is not a folder, so the record cannot be kept in it");
      continue;
    }
    if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      throw StoreError("the folder " + shown(made) + " cannot be made (" + system_reason(errno) + ")");
    }
  }
}

// The record's folder, held by one program at a time while it opens the
// record: two starting at once never both set aside the same file (the
// second would set aside the first one's new record).
class FolderLock {
 public:
  explicit FolderLock(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;  // opening the record says why
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(BUSY_TIMEOUT_MS);
    while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      // A file system without locks: SQLite's own still guard the record.
      if (errno != EWOULDBLOCK && errno != EINTR) return;
      if (std::chrono::steady_clock::now() >= until) {
        ::close(fd_);
        throw StoreError("another program held the folder " + shown(folder) + " for more than a second");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Renames `from` to `to` unless `to` is there: false then.
bool rename_unless_taken(const fs::path& from, const fs::path& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) {
    throw StoreError("the unreadable record " + shown(from) + " cannot be set aside (" + system_reason(errno) + ")");
  }
  // A file system that cannot refuse to replace: the folder lock keeps
  // other kukus from taking the name meanwhile.
  if (present(to)) return false;
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    throw StoreError("the unreadable record " + shown(from) + " cannot be set aside (" + system_reason(errno) + ")");
  }
  return true;
}

// Moves the record's files that are there to a name of their own beside
// them, record.sqlite3.unreadable-YYYYMMDD-HHMMSS (with -2, -3... where
// that is taken), and gives that name. SQLite can open them there as they
// were, its log beside the record.
fs::path move_aside(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[40];
  std::strftime(stamp, sizeof stamp, ".unreadable-%Y%m%d-%H%M%S", &local);
  for (int n = 1;; ++n) {
    fs::path aside = with_ending(file, stamp);
    if (n > 1) aside += "-" + std::to_string(n);
    bool taken = false;
    for (const std::string_view ending : FILES_OF_A_RECORD) taken = taken || present(with_ending(aside, ending));
    if (taken) continue;
    bool first = true;
    for (const std::string_view ending : FILES_OF_A_RECORD) {
      const fs::path from = with_ending(file, ending);
      if (!present(from)) continue;
      if (!rename_unless_taken(from, with_ending(aside, ending))) {
        if (!first) throw StoreError("the unreadable record " + shown(file) + " cannot be set aside whole");
        taken = true;
        break;
      }
      first = false;
    }
    if (!taken) return aside;
  }
}

// kuku_local_day(ms, offset): the moment's local day as the record screen
// counts days, for SQLite to count them without giving every answer out.
void local_day_of(sqlite3_context* context, int, sqlite3_value** values) {
  const sqlite3_int64 offset = sqlite3_value_int64(values[1]);
  if (offset < std::numeric_limits<std::int16_t>::min() || offset > std::numeric_limits<std::int16_t>::max()) {
    sqlite3_result_error_code(context, SQLITE_CORRUPT);  // no offset kuku keeps
    return;
  }
  sqlite3_result_int64(context, record::local_day(Moment{sqlite3_value_int64(values[0]),
                                                          static_cast<std::int16_t>(offset)}));
}

}  // namespace

// One connection to the record, with the sentences its faults are told in.
class Connection {
 public:
  explicit Connection(const fs::path& file) : shown_(shown(file)) {
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      const SqliteFault fault(rc, sentence(rc));
      sqlite3_close_v2(db_);
      throw fault;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BUSY_TIMEOUT_MS);
    // The record is read through once (at its check, or by --csv) and then
    // added to at its end: a small cache serves both, and keeps the drill
    // as lean as it is without a record (SQLite's own is 2 MB).
    sqlite3_exec(db_, "PRAGMA cache_size = -128", nullptr, nullptr, nullptr);
    // Only for the statements written here, never for a view or trigger a
    // file brings with it.
    const int made = sqlite3_create_function_v2(db_, "kuku_local_day", 2,
                                                SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                                local_day_of, nullptr, nullptr, nullptr);
    if (made != SQLITE_OK) {
      const SqliteFault fault(made, sentence(made));
      sqlite3_close_v2(db_);
      throw fault;
    }
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* get() const { return db_; }
  const std::string& shown_file() const { return shown_; }

  [[noreturn]] void fail(int code) const { throw SqliteFault(code, sentence(code)); }
  [[noreturn]] void fail(int code, const std::string& reason) const {
    throw SqliteFault(code, "the record " + shown_ + " cannot be written (" + reason + ")");
  }

  void exec(const char* sql) const {
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
  }

 private:
  std::string sentence(int code) const {
    const int error = db_ != nullptr ? sqlite3_system_errno(db_) : 0;
    switch (code & 0xFF) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        return "another program held the record " + shown_ + " for more than a second";
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
        return "the record " + shown_ + " is damaged";
      default:
        break;
    }
    if ((code & 0xFF) == SQLITE_FULL || error == ENOSPC || error == EDQUOT) {
      return "the disk that holds the record " + shown_ + " is full";
    }
    return "the record " + shown_ + " cannot be written (" +
           (error != 0 ? system_reason(error) : std::string(sqlite3_errstr(code))) + ")";
  }

  std::string shown_;
  sqlite3* db_ = nullptr;
};

namespace {

// One statement, its values bound in order.
class Statement {
 public:
  Statement(const Connection& db, const char* sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &statement_, nullptr);
    if (rc != SQLITE_OK) db_.fail(rc);
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(std::int64_t value) { return bound(sqlite3_bind_int64(statement_, ++bound_, value)); }
  Statement& bind(std::string_view text) {
    return bound(sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  Statement& bind(const std::optional<std::int64_t>& value) {
    return value ? bind(*value) : bound(sqlite3_bind_null(statement_, ++bound_));
  }
  // True while there is a row to read.
  bool step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) db_.fail(rc);
    return false;
  }
  void run() {
    while (step()) {
    }
  }
  std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  bool null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  std::string text(int column) const {
    const auto* t = sqlite3_column_text(statement_, column);
    return t == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(t));
  }
  // A column's number, which must lie in T's range: a record holding any
  // other was not written by kuku as it is.
  template <class T>
  T number(int column) const {
    const std::int64_t v = integer(column);
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) db_.fail(SQLITE_CORRUPT);
    return static_cast<T>(v);
  }
  Moment moment(int column) const { return Moment{integer(column), number<std::int16_t>(column + 1)}; }
  template <class Value>
  Value named(int column, std::optional<Value> (*by_name)(std::string_view)) const {
    const std::optional<Value> v = by_name(text(column));
    if (!v) db_.fail(SQLITE_CORRUPT);
    return *v;
  }

 private:
  Statement& bound(int rc) {
    if (rc != SQLITE_OK) db_.fail(rc);
    return *this;
  }

  const Connection& db_;
  sqlite3_stmt* statement_ = nullptr;
  int bound_ = 0;
};

std::int64_t integer_of(const Connection& db, const char* sql) {
  Statement s(db, sql);
  return s.step() ? s.integer(0) : 0;
}

// A transaction that takes the write lock at once (waiting for it as long
// as the busy time-out lets it), or only reads, all of it from the record
// as it stood at its first read; rolled back unless committed.
class Transaction {
 public:
  enum Kind { Write, Read };
  explicit Transaction(const Connection& db, Kind kind = Write) : db_(db) {
    db_.exec(kind == Write ? "BEGIN IMMEDIATE" : "BEGIN");
  }
  ~Transaction() {
    if (!committed_) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    db_.exec("COMMIT");
    committed_ = true;
  }

 private:
  const Connection& db_;
  bool committed_ = false;
};

// True for a file SQLite would take for a database: none, an empty one, or
// one that begins with SQLite's header.
bool sqlite_file_or_none(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;  // none, or none this user may read: opening it says so
  constexpr std::string_view HEADER("SQLite format 3", 16);  // with its NUL
  char start[HEADER.size()] = {};
  std::size_t got = 0;
  while (got < sizeof start) {
    const ssize_t n = ::read(fd, start + got, sizeof start - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return got == 0 || std::string_view(start, got) == HEADER;
}

enum class Found { Nothing, Current, Earlier, Newer, Unreadable };

// What the file in the record's place holds; with `check` WholeFile, every
// page of it read.
Found what_is_in(const Connection& db, SqliteStore::Check check) {
  try {
    const std::int64_t id = integer_of(db, "PRAGMA application_id");
    const std::int64_t version = integer_of(db, "PRAGMA user_version");
    const std::int64_t objects = integer_of(db, "SELECT count(*) FROM sqlite_schema");
    if (id == 0 && version == 0 && objects == 0) return Found::Nothing;
    if (id != APPLICATION_ID) return Found::Unreadable;
    if (version > VERSION) return Found::Newer;
    // The whole file read once: a damaged page is found now, not in the
    // middle of a drill. Six years of daily drills are some 15 MB.
    if (check == SqliteStore::Check::WholeFile) {
      Statement checked(db, "PRAGMA quick_check(1)");
      if (!checked.step() || checked.text(0) != "ok") return Found::Unreadable;
    }
    return version == VERSION ? Found::Current : Found::Earlier;
  } catch (const SqliteFault& f) {
    if (f.code() == SQLITE_CORRUPT || f.code() == SQLITE_NOTADB) return Found::Unreadable;
    throw;
  }
}

[[noreturn]] void newer_record(const Connection& db) {
  throw StoreError("the record " + db.shown_file() + " was written by a newer kuku, which alone can add to it");
}

// Brings a new or earlier record to this version, all steps or none.
void upgrade(const Connection& db) {
  Transaction t(db);
  const std::int64_t version = integer_of(db, "PRAGMA user_version");
  if (version > VERSION) newer_record(db);
  for (std::int64_t v = version; v < VERSION; ++v) db.exec(UPGRADES[static_cast<std::size_t>(v)]);
  db.exec(("PRAGMA user_version = " + std::to_string(VERSION)).c_str());
  db.exec(("PRAGMA application_id = " + std::to_string(APPLICATION_ID)).c_str());
  t.commit();
}

fs::path home_folder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  passwd entry{};
  passwd* found = nullptr;
  std::array<char, 16384> buffer{};
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  throw StoreError("there is no home folder to keep the record in (HOME is not set)");
}

}  // namespace

fs::path record_file() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return fs::path(data) / "kuku" / "record.sqlite3";
  const fs::path home = home_folder();
  struct stat st{};
  if (stat(home.c_str(), &st) != 0) {
    throw StoreError("the home folder " + shown(home) +
                     (errno == ENOENT ? std::string(" does not exist") : " cannot be reached (" + system_reason(errno) + ")"));
  }
  if (!S_ISDIR(st.st_mode)) throw StoreError("the home " + shown(home) + " is not a folder");
  return home / ".local" / "share" / "kuku" / "record.sqlite3";
}

SqliteStore::SqliteStore(fs::path file, Check check) : file_(std::move(file)) {
  make_folders(file_.parent_path());
  open_locked(check);
}

SqliteStore::~SqliteStore() = default;

void SqliteStore::open_locked(Check check) {
  const FolderLock lock(file_.parent_path());
  try {
    open(check);
  } catch (const StoreError& e) {
    // The only word of where the unreadable file went.
    if (!set_aside_) throw;
    throw StoreError(std::string(e.what()) + "; the unreadable record was set aside as " + shown(*set_aside_));
  }
}

void SqliteStore::open(Check check) {
  checked_ = check;
  // SQLite deletes a log it finds without its record: a record moved away
  // by hand leaves its log for it to take with it, set aside too.
  if (!present(file_) && (present(with_ending(file_, "-wal")) || present(with_ending(file_, "-journal")))) {
    set_aside_ = move_aside(file_);
  }
  // Nor is anything that is no SQLite file given to SQLite, which would
  // take the log beside it for its own.
  Found found = Found::Unreadable;
  if (sqlite_file_or_none(file_)) {
    db_ = std::make_unique<Connection>(file_);
    // A file this user may not write is opened for reading only.
    if (sqlite3_db_readonly(db_->get(), "main") == 1) db_->fail(SQLITE_READONLY, "it is read-only");
    // Until the file is known for a kuku record, closing leaves its log as it is.
    sqlite3_db_config(db_->get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    found = what_is_in(*db_, check);
  }
  if (found == Found::Unreadable) {
    db_.reset();
    set_aside_ = move_aside(file_);
    db_ = std::make_unique<Connection>(file_);
    found = what_is_in(*db_, check);
    if (found != Found::Nothing) db_->fail(SQLITE_CANTOPEN, "a new record cannot be begun there");
  }
  if (found == Found::Newer) newer_record(*db_);
  sqlite3_db_config(db_->get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  db_->exec("PRAGMA journal_mode = WAL");
  // Each answer is on the disk before the drill reads its next key, across
  // a power cut too: FULL syncs the log at every commit, where NORMAL
  // would keep only what the system had written out when the power went
  // (a laptop whose battery runs out mid-drill). The pupil answers a few
  // times a second at most, so one sync an answer costs nothing they see.
  db_->exec("PRAGMA synchronous = FULL");
  db_->exec("PRAGMA foreign_keys = ON");
  if (found != Found::Current) upgrade(*db_);
}

void SqliteStore::keep_session(const Session& s) {
  Statement keep(*db_,
                 "INSERT INTO sessions (id, started_ms, started_utc_offset_minutes, ended_ms, ended_utc_offset_minutes,"
                 " front_end, ending, correct, wrong, score) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                 " ON CONFLICT (id) DO UPDATE SET ended_ms = excluded.ended_ms,"
                 " ended_utc_offset_minutes = excluded.ended_utc_offset_minutes, ending = excluded.ending,"
                 " correct = excluded.correct, wrong = excluded.wrong, score = excluded.score");
  const auto ended = [&](auto field) { return s.ended ? std::optional<std::int64_t>((*s.ended).*field) : std::nullopt; };
  keep.bind(session_id_)
      .bind(s.started.unix_ms)
      .bind(std::int64_t{s.started.utc_offset_minutes})
      .bind(ended(&Moment::unix_ms))
      .bind(ended(&Moment::utc_offset_minutes))
      .bind(record::name_of(s.front_end))
      .bind(record::name_of(s.ending))
      .bind(std::int64_t{s.correct})
      .bind(std::int64_t{s.wrong})
      .bind(std::int64_t{s.score})
      .run();
  // Kept by its id from then on; a record forgotten meanwhile gets it back
  // under the same id, which no other session takes (AUTOINCREMENT).
  if (!session_id_) session_id_ = sqlite3_last_insert_rowid(db_->get());
}

void SqliteStore::ready_for_answers() {
  // A page written as it was: the log's header is written and synced here.
  Transaction t(*db_);
  db_->exec(("PRAGMA user_version = " + std::to_string(VERSION)).c_str());
  t.commit();
}

void SqliteStore::start_session(const Session& session) {
  session_id_.reset();
  keep_session(session);
}

namespace {

void insert_answer(const Connection& db, std::int64_t session, const Answer& a) {
  Statement(db,
            "INSERT INTO answers (session, answered_ms, answered_utc_offset_minutes, left_factor, right_factor, answer,"
            " correct, ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
      .bind(session)
      .bind(a.answered_at.unix_ms)
      .bind(std::int64_t{a.answered_at.utc_offset_minutes})
      .bind(std::int64_t{a.left})
      .bind(std::int64_t{a.right})
      .bind(std::int64_t{a.answer})
      .bind(std::int64_t{a.correct})
      .bind(std::int64_t{a.ms})
      .run();
}

}  // namespace

// One transaction an answer: when it commits, the answer and its session's
// counts are kept together, or neither.
void SqliteStore::add_answer(const Answer& answer, const Session& session) {
  Transaction t(*db_);
  keep_session(session);
  insert_answer(*db_, *session_id_, answer);
  t.commit();
}

void SqliteStore::end_session(const Session& session) { keep_session(session); }

namespace {

// Each answer with its session's start and front end; a condition on a (the
// answer) and s (its session) follows it.
constexpr std::string_view ANSWERS_WITH_SESSIONS =
    "SELECT a.answered_ms, a.answered_utc_offset_minutes, a.left_factor, a.right_factor, a.answer, a.correct,"
    " a.ms, s.started_ms, s.started_utc_offset_minutes, s.front_end"
    " FROM answers a JOIN sessions s ON s.id = a.session";
constexpr std::string_view IN_ORDER = " ORDER BY a.answered_ms, a.id";

std::vector<Answer> answers_of(const Connection& db, const std::string& condition) {
  const std::string sql = std::string(ANSWERS_WITH_SESSIONS) + condition + std::string(IN_ORDER);
  Statement s(db, sql.c_str());
  std::vector<Answer> out;
  while (s.step()) {
    Answer a;
    a.answered_at = s.moment(0);
    a.left = s.number<std::uint8_t>(2);
    a.right = s.number<std::uint8_t>(3);
    a.answer = s.number<std::uint16_t>(4);
    a.correct = s.integer(5) != 0;
    a.ms = s.number<std::uint32_t>(6);
    a.session_started = s.moment(7);
    a.front_end = s.named(9, record::front_end_named);
    out.push_back(a);
  }
  return out;
}

}  // namespace

std::vector<Answer> SqliteStore::answers() { return answers_of(*db_, ""); }

std::vector<Session> SqliteStore::sessions() {
  Statement s(*db_,
              "SELECT started_ms, started_utc_offset_minutes, ended_ms, ended_utc_offset_minutes, front_end, ending,"
              " correct, wrong, score FROM sessions ORDER BY started_ms, id");
  std::vector<Session> out;
  while (s.step()) {
    Session session;
    session.started = s.moment(0);
    if (!s.null(2)) session.ended = s.moment(2);
    session.front_end = s.named(4, record::front_end_named);
    session.ending = s.named(5, record::ending_named);
    session.correct = s.number<std::uint16_t>(6);
    session.wrong = s.number<std::uint16_t>(7);
    session.score = s.number<std::uint16_t>(8);
    out.push_back(session);
  }
  return out;
}

record::RecordSummary SqliteStore::summary() {
  if (checked_ == Check::Header) {
    try {
      return read_summary();
    } catch (const SqliteFault& f) {
      if (f.code() != SQLITE_CORRUPT && f.code() != SQLITE_NOTADB) throw;
    }
    // Closed before the file may be set aside; if opening it again fails,
    // nothing more is read of it.
    db_.reset();
    open_locked(Check::WholeFile);
  }
  return read_summary();
}

record::RecordSummary SqliteStore::read_summary() {
  if (!db_) throw StoreError("the record " + shown(file_) + " could not be opened again");
  const Connection& db = *db_;
  // All of it from the record as it stood at the first read, whatever the
  // drills playing meanwhile add.
  Transaction snapshot(db, Transaction::Read);
  Statement totals(db,
                   "SELECT count(*), count(DISTINCT kuku_local_day(answered_ms, answered_utc_offset_minutes))"
                   " FROM answers");
  if (!totals.step()) db.fail(SQLITE_CORRUPT);
  const auto answers = static_cast<std::uint64_t>(totals.integer(0));
  const auto days = static_cast<std::uint64_t>(totals.integer(1));
  // Back from the newest answer until every fact is found (or the first
  // answer is): a few drills' worth, however old the record.
  std::array<bool, record::FACTORS * record::FACTORS> found{};
  std::size_t facts_left = found.size();
  std::set<std::int64_t> last_askings;
  Statement newest(db, "SELECT left_factor, right_factor, session FROM answers ORDER BY answered_ms DESC, id DESC");
  while (facts_left > 0 && newest.step()) {
    const auto left = newest.number<std::uint8_t>(0), right = newest.number<std::uint8_t>(1);
    if (left >= record::FACTORS || right >= record::FACTORS) continue;  // no fact: the table leaves it out
    if (std::exchange(found[static_cast<std::size_t>(left * record::FACTORS + right)], true)) continue;
    --facts_left;
    last_askings.insert(newest.integer(2));
  }
  // Those drills' answers, and those of any drill kept with the same start
  // and front end, which the table takes for the same drill.
  std::vector<Answer> of_last_askings;
  if (!last_askings.empty()) {
    std::string ids;
    for (const std::int64_t id : last_askings) ids += (ids.empty() ? "" : ", ") + std::to_string(id);
    of_last_askings = answers_of(db, " WHERE (s.started_ms, s.front_end) IN"
                                     " (SELECT started_ms, front_end FROM sessions WHERE id IN (" + ids + "))");
  }
  const std::vector<Session> all_sessions = sessions();
  snapshot.commit();
  return record::summarize(record::fact_table(of_last_askings), answers, days, all_sessions);
}

namespace {

std::size_t kept_already(const Connection& db, const record::AnswerKey& k) {
  Statement s(db,
              "SELECT count(*) FROM answers a JOIN sessions s ON s.id = a.session"
              " WHERE a.answered_ms BETWEEN ?1 AND ?1 + 999 AND s.started_ms BETWEEN ?2 AND ?2 + 999"
              " AND s.front_end = ?3 AND a.left_factor = ?4 AND a.right_factor = ?5 AND a.answer = ?6");
  s.bind(k.answered_second)
      .bind(k.session_second)
      .bind(record::name_of(k.front_end))
      .bind(std::int64_t{k.left})
      .bind(std::int64_t{k.right})
      .bind(std::int64_t{k.answer});
  return s.step() ? static_cast<std::size_t>(s.integer(0)) : 0;
}

// The session kept that started in that second with that front end; else
// a new one, of which nothing but its start is known.
std::int64_t session_for(const Connection& db, const Answer& a) {
  Statement find(db, "SELECT id FROM sessions WHERE started_ms BETWEEN ?1 AND ?1 + 999 AND front_end = ?2 ORDER BY id");
  find.bind(record::second_of(a.session_started.unix_ms)).bind(record::name_of(a.front_end));
  if (find.step()) return find.integer(0);
  Statement(db,
            "INSERT INTO sessions (started_ms, started_utc_offset_minutes, front_end, ending, correct, wrong, score)"
            " VALUES (?, ?, ?, ?, 0, 0, 0)")
      .bind(a.session_started.unix_ms)
      .bind(std::int64_t{a.session_started.utc_offset_minutes})
      .bind(record::name_of(a.front_end))
      .bind(record::name_of(record::Ending::Unfinished))
      .run();
  return sqlite3_last_insert_rowid(db.get());
}

// The session's counts and score with the answers added to it.
void count_into(const Connection& db, std::int64_t session, const drill::Tally& added) {
  Statement read(db, "SELECT correct, wrong FROM sessions WHERE id = ?");
  read.bind(session);
  if (!read.step()) db.fail(SQLITE_CORRUPT);
  const auto sum = [](std::int64_t kept, std::uint16_t more) {
    return static_cast<std::uint16_t>(std::min<std::int64_t>(kept + more, std::numeric_limits<std::uint16_t>::max()));
  };
  const drill::Tally t{sum(read.integer(0), added.correct), sum(read.integer(1), added.wrong)};
  Statement(db, "UPDATE sessions SET correct = ?, wrong = ?, score = ? WHERE id = ?")
      .bind(std::int64_t{t.correct})
      .bind(std::int64_t{t.wrong})
      .bind(std::int64_t{drill::score_percent(t)})
      .bind(session)
      .run();
}

}  // namespace

Imported SqliteStore::add_answers(std::span<const Answer> answers) {
  Transaction t(*db_);
  const record::NewAnswers chosen =
      record::new_answers(answers, [&](const record::AnswerKey& k) { return kept_already(*db_, k); });
  std::map<record::SessionKey, std::int64_t> session_ids;
  std::map<std::int64_t, drill::Tally> added;
  for (const std::size_t i : chosen.added) {
    const Answer& a = answers[i];
    const record::SessionKey key = record::session_key(a.session_started, a.front_end);
    auto id = session_ids.find(key);
    if (id == session_ids.end()) id = session_ids.emplace(key, session_for(*db_, a)).first;
    insert_answer(*db_, id->second, a);
    drill::Tally& tally = added[id->second];
    std::uint16_t& count = a.correct ? tally.correct : tally.wrong;
    if (count < std::numeric_limits<std::uint16_t>::max()) ++count;
  }
  for (const auto& [session, tally] : added) count_into(*db_, session, tally);
  t.commit();
  return Imported{chosen.added.size(), chosen.already_kept};
}

void SqliteStore::forget() {
  // Freed pages are overwritten, so nothing forgotten stays in the file.
  db_->exec("PRAGMA secure_delete = ON");
  Transaction t(*db_);
  db_->exec("DELETE FROM answers; DELETE FROM sessions");
  t.commit();
  // Smaller again, and the log emptied of the pages it held; both only
  // tidy what is already forgotten, so neither may fail it.
  sqlite3_exec(db_->get(), "VACUUM", nullptr, nullptr, nullptr);
  sqlite3_exec(db_->get(), "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

}  // namespace record_sqlite
