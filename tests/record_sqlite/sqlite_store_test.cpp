// The programs' record in its SQLite file: everything written comes back
// whole, from another opening and from another process; every fault is a
// sentence, never a harm to what was kept; a file it cannot read is set
// aside, never written over.
#include "record_sqlite/sqlite_store.h"

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "drill/program.h"
#include "record/csv.h"
#include "record/keeper.h"
#include "record/screen.h"
#include "support/machine_rig.h"

namespace {

namespace fs = std::filesystem;
using record::Answer;
using record::FactState;
using record::FrontEnd;
using record::Moment;
using record::Session;
using record::StoreError;
using record_sqlite::SqliteStore;

// A folder of the test's own, removed with all it holds (made writable
// again first) when the test ends.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "kuku-record-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for the test");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    for (const auto& e : fs::recursive_directory_iterator(path_, ignored)) {
      if (e.is_directory(ignored)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& path() const { return path_; }
  fs::path record() const { return path_ / "kuku" / "record.sqlite3"; }

 private:
  fs::path path_;
};

std::string bytes_of(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL on a file as another program would, and gives the first column
// of the first row.
std::string sql(const fs::path& file, const std::string& statements) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string first;
  const auto take = [](void* out, int columns, char** values, char**) {
    auto& text = *static_cast<std::string*>(out);
    if (text.empty() && columns > 0 && values[0] != nullptr) text = values[0];
    return 0;
  };
  char* error = nullptr;
  if (sqlite3_exec(db, statements.c_str(), take, &first, &error) != SQLITE_OK) {
    first = std::string("error: ") + (error != nullptr ? error : "");
    sqlite3_free(error);
  }
  sqlite3_close(db);
  return first;
}

// The files of a folder, by name.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

constexpr std::int64_t MORNING_MS = 1798677017123;  // 2026-12-31T00:30:17.123Z

Session session_at(std::int64_t ms, std::int16_t offset, FrontEnd f) {
  Session s;
  s.started = {ms, offset};
  s.front_end = f;
  return s;
}

// The keeper's way: the answer, and its session's counts after it.
Answer judged(Session& s, std::int64_t at_ms, int left, int right, int typed, std::uint32_t took) {
  Answer a;
  a.answered_at = {at_ms, s.started.utc_offset_minutes};
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.answer = static_cast<std::uint16_t>(typed);
  a.correct = typed == left * right;
  a.ms = took;
  a.session_started = s.started;
  a.front_end = s.front_end;
  ++(a.correct ? s.correct : s.wrong);
  s.score = static_cast<std::uint16_t>(100 * s.correct / (s.correct + s.wrong));
  return a;
}

// A whole drill written as the keeper writes it: its answers as given.
struct Drill {
  Session session;
  std::vector<Answer> answers;
};

Drill play(SqliteStore& store, Session s, int answers, std::int64_t step_ms = 1000, record::Ending how =
                                                                                        record::Ending::Confirmed) {
  Drill d{s, {}};
  store.start_session(d.session);
  for (int i = 0; i < answers; ++i) {
    const int left = i % 10, right = (i * 7) % 10;
    d.answers.push_back(judged(d.session, s.started.unix_ms + (i + 1) * step_ms, left, right,
                               i % 3 == 0 ? left * right + 1 : left * right, static_cast<std::uint32_t>(900 + i)));
    store.add_answer(d.answers.back(), d.session);
  }
  d.session.ending = how;
  d.session.ended = Moment{s.started.unix_ms + (answers + 1) * step_ms, s.started.utc_offset_minutes};
  store.end_session(d.session);
  return d;
}

std::string message_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const StoreError& e) {
    return e.what();
  }
  return "";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(SqliteStore, KeepsEverySessionAndAnswerWholeForTheNextOpening) {
  const Folder folder;
  const fs::path file = folder.path() / "data" / "deep" / "kuku" / "record.sqlite3";
  Drill first, second;
  {
    SqliteStore store(file);
    EXPECT_FALSE(store.set_aside());
    first = play(store, session_at(MORNING_MS, 540, FrontEnd::Terminal), 5);
    // A second drill between the first one's answers, and unfinished.
    second = play(store, session_at(MORNING_MS + 1500, -210, FrontEnd::Page), 3, 2000, record::Ending::Unfinished);
    second.session.ended.reset();
    store.end_session(second.session);
  }
  SqliteStore again(file);
  // The first drill's answers each second from 1 s, the second's every two from 3.5 s.
  std::vector<Answer> in_time_order = {first.answers[0], first.answers[1], first.answers[2], second.answers[0],
                                       first.answers[3], first.answers[4], second.answers[1], second.answers[2]};
  EXPECT_EQ(again.answers(), in_time_order);
  EXPECT_EQ(again.sessions(), (std::vector<Session>{first.session, second.session}));
  // Folders for this user alone; the file marked as kuku's, of this version, with its log.
  for (const fs::path& made : {folder.path() / "data", folder.path() / "data" / "deep", file.parent_path()}) {
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  }
  EXPECT_EQ(sql(file, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(sql(file, "PRAGMA user_version"), "1");
  EXPECT_EQ(sql(file, "PRAGMA application_id"), std::to_string(0x6B756B75));
}

// What a drill on the scripted host writes is there for another program at
// each key the drill waits for: nothing judged waits for the end.
TEST(SqliteStore, EachAnswerIsThereForAnotherProgramBeforeTheNextKey) {
  const Folder folder;
  test::Rig rig;
  const auto digit = [](int d) { return console::KEY_MAIN_DIGITS[static_cast<std::size_t>(d)]; };
  // Started at 09:30:17 the first question is 3 x 4: 21 (wrong), then 12.
  rig.host.set_time_of_day({9, 30, 17});
  rig.host.add_keys({digit(2), digit(1), console::KEY_ENTER, digit(1), digit(2), console::KEY_ENTER,
                     pc98::key_for_ascii(' '), console::KEY_F1, console::KEY_SMALL_Y, pc98::key_for_ascii(' ')});
  std::vector<std::size_t> seen;
  rig.host.on_key_wait([&](const pc98::Screen&, std::size_t) {
    seen.push_back(std::stoul(sql(folder.record(), "SELECT count(*) FROM answers")));
  });
  struct Clock : record::Clock {
    std::int64_t ms = MORNING_MS;
    Moment now() override { return {ms += 250, 540}; }
    std::uint64_t steady_ms() override { return static_cast<std::uint64_t>(ms); }
  } clock;
  SqliteStore store(folder.record());
  record::Keeper keeper(&store, clock, FrontEnd::Terminal);
  drill::run_program(rig.m, &keeper);
  EXPECT_EQ(keeper.trouble(), "");
  EXPECT_EQ(seen, (std::vector<std::size_t>{0, 0, 0, 1, 1, 1, 2, 2, 2, 2}));
  ASSERT_EQ(store.sessions().size(), 1u);
  EXPECT_EQ(store.sessions()[0].ending, record::Ending::Confirmed);
  EXPECT_EQ(store.sessions()[0].score, 50);
}

// One environment variable set for a scope, put back after it.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* was = std::getenv(name)) was_ = was;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~Variable() {
    if (was_) {
      setenv(name_, was_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> was_;
};

TEST(RecordFile, IsInXdgDataHomeElseInTheHome) {
  const Folder folder;
  const std::string home = folder.path().string(), data = home + "/data";
  write_file(home + "/plain", "not a folder");
  struct Case {
    const char* xdg_data_home;  // nullptr: unset
    std::string home;
    std::string file_or_error;
  };
  const Case cases[] = {
      {data.c_str(), home, data + "/kuku/record.sqlite3"},
      {data.c_str(), "/no/such/home", data + "/kuku/record.sqlite3"},  // no home needed then
      {nullptr, home, home + "/.local/share/kuku/record.sqlite3"},
      {"", home, home + "/.local/share/kuku/record.sqlite3"},
      {"data", home, home + "/.local/share/kuku/record.sqlite3"},  // not absolute: as if unset
      {nullptr, home + "/missing", "the home folder " + home + "/missing does not exist"},
      {nullptr, home + "/plain", "the home " + home + "/plain is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_or_error);
    const Variable xdg("XDG_DATA_HOME", c.xdg_data_home), home_variable("HOME", c.home.c_str());
    std::string found;
    try {
      found = record_sqlite::record_file().string();
    } catch (const StoreError& e) {
      found = e.what();
    }
    EXPECT_EQ(found, c.file_or_error);
  }
}

// The record screen's summary as it reads it, which is no more of the
// record than it needs, and as every answer and session kept give it.
void expect_summary_of_everything_kept(const fs::path& file, FactState three_by_four, std::uint64_t days) {
  SqliteStore store(file, SqliteStore::Check::Header);
  const record::RecordSummary read = store.summary();
  const std::vector<Answer> answers = store.answers();
  const record::RecordSummary all = record::summarize(answers, store.sessions());
  EXPECT_TRUE(read.facts == all.facts);
  EXPECT_EQ(read.last_sessions, all.last_sessions);
  EXPECT_EQ(read.days, all.days);
  EXPECT_EQ(read.sessions, all.sessions);
  EXPECT_EQ(read.answers, answers.size());
  EXPECT_EQ(read.facts[3][4], three_by_four);
  EXPECT_EQ(read.days, days);
}

TEST(SqliteStore, TheRecordScreensSummaryIsThatOfEverythingKept) {
  constexpr std::int64_t MINUTE_MS = 60'000, DAY_MS = 24 * 60 * MINUTE_MS;
  // 2026-12-31 23:59 in Newfoundland (UTC-3:30).
  constexpr std::int64_t BEFORE_MIDNIGHT_MS = 1'798'774'140'000;
  // An answer of the case's drill `drill`, each drill kept by a store of its
  // own as it is by a kuku of its own.
  struct Kept {
    std::size_t drill;
    std::int64_t at_ms;
    int left, right;
    bool correct;
  };
  struct Case {
    const char* what;
    std::vector<Session> drills;
    std::vector<Kept> answers;
    FactState three_by_four;
    std::uint64_t days;
  };
  const Session terminal = session_at(MORNING_MS, 540, FrontEnd::Terminal);
  const Session window = session_at(MORNING_MS, 540, FrontEnd::Window);
  const Case cases[] = {
      {"nothing kept", {}, {}, FactState::NeverAsked, 0},
      {"a drill left at once", {terminal}, {}, FactState::NeverAsked, 0},
      {"a fact retried, one missed, one right at once",
       {terminal},
       {{0, MORNING_MS + 1000, 3, 4, false},
        {0, MORNING_MS + 2000, 3, 4, true},
        {0, MORNING_MS + 3000, 2, 5, false},
        {0, MORNING_MS + 4000, 7, 7, true}},
       FactState::RightAfterRetry, 1},
      {"two drills at once, one retrying while the other answers",
       {terminal, window},
       {{0, MORNING_MS + 1000, 3, 4, false},
        {1, MORNING_MS + 1500, 3, 4, true},
        {1, MORNING_MS + 2500, 6, 6, true},
        {0, MORNING_MS + 3000, 3, 4, true}},
       FactState::RightAfterRetry, 1},
      // Their answers are those of one drill to the table of facts.
      {"two drills kept with the same start and front end",
       {window, window},
       {{0, MORNING_MS + 1000, 3, 4, false}, {1, MORNING_MS + 2000, 3, 4, true}},
       FactState::RightAfterRetry, 1},
      // 23:59:59.999 and midnight in the west; 04:29 on 2 January fourteen
      // hours east of UTC; a millisecond either side of 1970.
      {"days across midnight west and east of UTC, and before 1970",
       {session_at(BEFORE_MIDNIGHT_MS, -210, FrontEnd::Terminal), session_at(BEFORE_MIDNIGHT_MS, 840, FrontEnd::Window),
        session_at(-DAY_MS, 0, FrontEnd::Page)},
       {{0, BEFORE_MIDNIGHT_MS + 59'999, 3, 4, true},
        {0, BEFORE_MIDNIGHT_MS + 60'000, 3, 4, false},
        {1, BEFORE_MIDNIGHT_MS + 11 * 60 * MINUTE_MS, 5, 5, true},
        {2, -1, 1, 1, true},
        {2, 0, 1, 2, true}},
       FactState::Missed, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Folder folder;
    {
      std::vector<std::unique_ptr<SqliteStore>> stores;
      std::vector<Session> drills = c.drills;
      if (drills.empty()) stores.push_back(std::make_unique<SqliteStore>(folder.record()));
      for (Session& d : drills) {
        stores.push_back(std::make_unique<SqliteStore>(folder.record()));
        stores.back()->start_session(d);
      }
      for (const Kept& k : c.answers) {
        Session& d = drills[k.drill];
        stores[k.drill]->add_answer(
            judged(d, k.at_ms, k.left, k.right, k.correct ? k.left * k.right : k.left * k.right + 1, 900), d);
      }
    }
    expect_summary_of_everything_kept(folder.record(), c.three_by_four, c.days);
  }

  // Drills of forty every day for a year, imported, two facts never asked:
  // the table from their last askings, the days from all of them.
  std::vector<Answer> answers;
  std::uint32_t seed = 7;
  const auto next = [&seed] { return seed = seed * 1'103'515'245u + 12'345u, seed >> 16; };
  for (int day = 0; day < 365; ++day) {
    const Moment started{MORNING_MS + day * DAY_MS, 540};
    std::int64_t at = started.unix_ms;
    for (int n = 0; n < 40; ++n) {
      std::uint32_t fact = next() % 100;
      if (fact == 99 || fact == 4) fact = 50;
      const bool wrong = next() % 6 == 0;
      for (int attempt = 0; attempt < (wrong && next() % 2 == 0 ? 2 : 1); ++attempt) {
        Answer a;
        a.answered_at = {at += 3000, 540};
        a.left = static_cast<std::uint8_t>(fact / 10);
        a.right = static_cast<std::uint8_t>(fact % 10);
        a.correct = !wrong || attempt == 1;
        a.answer = static_cast<std::uint16_t>(a.left * a.right + (a.correct ? 0 : 1));
        a.session_started = started;
        answers.push_back(a);
      }
    }
  }
  SCOPED_TRACE("a year of drills, two facts never asked");
  const Folder folder;
  SqliteStore(folder.record()).add_answers(answers);
  expect_summary_of_everything_kept(folder.record(), FactState::RightFirstTime, 365);
  EXPECT_EQ(record::fact_table(answers)[9][9], FactState::NeverAsked);
}

// The record screen opens a record without reading it through: damage it
// meets in what it reads is set aside as a drill's opening sets it aside,
// and a value no kuku writes is a fault said in a sentence.
TEST(SqliteStore, TheRecordScreenSetsAsideARecordWhoseAnswersItCannotRead) {
  const Folder folder;
  const fs::path file = folder.record();
  {
    SqliteStore store(file);
    play(store, session_at(MORNING_MS, 540, FrontEnd::Window), 200);
  }
  const int root = std::stoi(sql(file, "SELECT rootpage FROM sqlite_schema WHERE name = 'answers'"));
  std::string bytes = bytes_of(file);
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(root) * 4096);
  bytes.replace(static_cast<std::size_t>(root - 1) * 4096, 4096, std::string(4096, '\x5a'));
  write_file(file, bytes);
  SqliteStore store(file, SqliteStore::Check::Header);
  EXPECT_FALSE(store.set_aside()) << "the answers were read before the summary";
  const record::RecordSummary s = store.summary();
  ASSERT_TRUE(store.set_aside());
  EXPECT_TRUE(bytes_of(*store.set_aside()) == bytes) << "set aside as it was";
  EXPECT_EQ(s.answers, 0u);
  EXPECT_EQ(s.sessions, 0u);
  // A new record in its place.
  play(store, session_at(MORNING_MS + 9000, 540, FrontEnd::Terminal), 2);
  EXPECT_EQ(store.summary().answers, 2u);

  const Folder other;
  {
    SqliteStore store_of_other(other.record());
    play(store_of_other, session_at(MORNING_MS, 540, FrontEnd::Window), 3);
  }
  sql(other.record(), "UPDATE answers SET answered_utc_offset_minutes = 40000 WHERE id = 2");
  SqliteStore odd(other.record(), SqliteStore::Check::Header);
  EXPECT_EQ(message_of([&] { odd.summary(); }), "the record " + other.record().string() + " is damaged");
  EXPECT_FALSE(odd.set_aside());
}

// A file kuku cannot read in the record's place: set aside under a new
// name, whole, with the log beside it, and a new record begun in its place.
TEST(SqliteStore, SetsAsideAFileItCannotReadAndBeginsANewRecord) {
  const Folder folder;
  const fs::path file = folder.record();
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const auto kuku_record = [&](int answers) {
    SqliteStore store(file);
    play(store, session_at(MORNING_MS, 540, FrontEnd::Window), answers);
  };
  const Case cases[] = {
      {"a text file", [&] { write_file(file, "answered_at,left,right\n"); }},
      {"a short file", [&] { write_file(file, "SQLite"); }},
      {"another program's database",
       [&] {
         fs::create_directories(file.parent_path());
         sql(file, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine');");
       }},
      {"a kuku record with its header overwritten",
       [&] {
         kuku_record(3);
         std::string bytes = bytes_of(file);
         bytes.replace(0, 16, "not SQLite at al");
         write_file(file, bytes);
       }},
      {"a kuku record with a page overwritten",
       [&] {
         kuku_record(200);
         std::string bytes = bytes_of(file);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
         write_file(file, bytes);
       }},
      {"a kuku record with a page overwritten, and answers in its log",
       [&] {
         kuku_record(200);
         std::string bytes = bytes_of(file);
         bytes.replace(2 * 4096, 4096, std::string(4096, '\x5a'));
         write_file(file, bytes);
         // Another program's answer, left in the log at its end.
         sqlite3* db = nullptr;
         ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         sqlite3_exec(db, "UPDATE sessions SET score = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
       }},
      {"a file with a log that another program left",
       [&] {
         write_file(file, "not a record");
         write_file(fs::path(file.string() + "-wal"), "its log");
       }},
  };
  std::vector<std::string> asides;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* ending : {"", "-wal", "-shm"}) fs::remove(file.string() + ending);
    c.make();
    const std::string before = bytes_of(file);
    const std::optional<std::string> log =
        fs::exists(file.string() + "-wal") ? std::optional(bytes_of(file.string() + "-wal")) : std::nullopt;
    SqliteStore store(file);
    ASSERT_TRUE(store.set_aside());
    const fs::path aside = *store.set_aside();
    EXPECT_EQ(aside.parent_path(), file.parent_path());
    EXPECT_EQ(aside.filename().string().rfind("record.sqlite3.unreadable-", 0), 0u) << aside;
    // Compared whole, never printed: a damaged record is many pages.
    EXPECT_TRUE(bytes_of(aside) == before) << "set aside as it was";
    if (log) {
      EXPECT_TRUE(bytes_of(aside.string() + "-wal") == *log) << "its log beside it";
    }
    for (const std::string& earlier : asides) EXPECT_NE(aside.string(), earlier) << "never over another";
    asides.push_back(aside.string());
    // A new record in its place.
    EXPECT_TRUE(store.answers().empty());
    const Drill d = play(store, session_at(MORNING_MS + 9000, 540, FrontEnd::Terminal), 2);
    EXPECT_EQ(store.answers(), d.answers);
  }
  // Every one of them is still there, whole.
  for (const std::string& aside : asides) EXPECT_TRUE(fs::exists(aside)) << aside;
}

// SQLite deletes a log it finds without its record; it is set aside instead.
TEST(SqliteStore, SetsAsideALogLeftWithoutItsRecord) {
  const Folder folder;
  const fs::path file = folder.record();
  write_file(file.string() + "-wal", "the log of a record moved away");
  SqliteStore store(file);
  ASSERT_TRUE(store.set_aside());
  EXPECT_EQ(bytes_of(store.set_aside()->string() + "-wal"), "the log of a record moved away");
  EXPECT_FALSE(fs::exists(*store.set_aside())) << "nothing else was there";
}

TEST(SqliteStore, LeavesANewerKukusRecordAsItIs) {
  const Folder folder;
  const fs::path file = folder.record();
  {
    SqliteStore store(file);
    play(store, session_at(MORNING_MS, 540, FrontEnd::Window), 3);
  }
  sql(file, "PRAGMA user_version = 2; PRAGMA journal_mode = DELETE");
  const std::string before = bytes_of(file);
  const std::vector<std::string> files = names_in(file.parent_path());
  const std::string said = message_of([&] { SqliteStore store(file); });
  EXPECT_EQ(said, "the record " + file.string() + " was written by a newer kuku, which alone can add to it");
  EXPECT_TRUE(bytes_of(file) == before) << "the file changed";
  EXPECT_EQ(names_in(file.parent_path()), files) << "nothing set aside, nothing added";
}

// Where the record cannot be written, the store says why in a sentence
// that names the place, and leaves what is there alone.
TEST(SqliteStore, SaysWhyWhereTheRecordCannotBeWritten) {
  const Folder folder;
  // A file where the record's folder should be.
  write_file(folder.path() / "kuku", "a file");
  EXPECT_EQ(message_of([&] { SqliteStore store(folder.record()); }),
            folder.path().string() + "/kuku is not a folder, so the record cannot be kept in it");
  EXPECT_EQ(bytes_of(folder.path() / "kuku"), "a file");

  // Folders and a record this user may not write; root may write them all
  // the same, and those cases cannot be seen there.
  const Folder locked;
  fs::permissions(locked.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (access(locked.path().c_str(), W_OK) != 0) {
    EXPECT_EQ(message_of([&] { SqliteStore store(locked.path() / "data" / "kuku" / "record.sqlite3"); }),
              "the folder " + locked.path().string() + "/data cannot be made (Permission denied)");
  }
  const Folder read_only;
  {
    SqliteStore store(read_only.record());
    play(store, session_at(MORNING_MS, 540, FrontEnd::Terminal), 2);
  }
  const std::string before = bytes_of(read_only.record());
  fs::permissions(read_only.record(), fs::perms::owner_read);
  if (access(read_only.record().c_str(), W_OK) != 0) {
    EXPECT_EQ(message_of([&] {
                SqliteStore store(read_only.record());
                store.start_session(session_at(MORNING_MS, 540, FrontEnd::Terminal));
              }),
              "the record " + read_only.record().string() + " cannot be written (it is read-only)");
    EXPECT_TRUE(bytes_of(read_only.record()) == before) << "the file changed";
  }
  fs::permissions(read_only.record().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(read_only.record(), fs::perms::owner_read | fs::perms::owner_write);
  if (access(read_only.record().parent_path().c_str(), W_OK) != 0) {
    EXPECT_TRUE(contains(message_of([&] {
                           SqliteStore store(read_only.record());
                           store.start_session(session_at(MORNING_MS, 540, FrontEnd::Terminal));
                         }),
                         "the record " + read_only.record().string() + " cannot be written"));
    EXPECT_TRUE(bytes_of(read_only.record()) == before) << "the file changed";
  }
}

TEST(SqliteStore, ALockHeldForMoreThanASecondIsAFaultAndHarmsNothingKept) {
  const Folder folder;
  SqliteStore store(folder.record());
  Session s = session_at(MORNING_MS, 540, FrontEnd::Terminal);
  store.start_session(s);
  const Answer kept = judged(s, MORNING_MS + 1000, 3, 4, 12, 900);
  store.add_answer(kept, s);
  // Another program takes the lock and keeps it.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(folder.record().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const Answer refused = judged(s, MORNING_MS + 2000, 3, 5, 15, 900);
  EXPECT_EQ(message_of([&] { store.add_answer(refused, s); }),
            "another program held the record " + folder.record().string() + " for more than a second");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(SqliteStore(folder.record()).answers(), std::vector<Answer>{kept});
}

// Runs `body` in a process of its own with `folder` on a file system of
// 256 KiB of its own, and gives what it returned; nothing where no file
// system can be mounted here (no mount namespace to be had).
std::optional<std::string> on_a_small_disk(const fs::path& folder, const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const auto map = [](const char* file, const std::string& line) {
      const int fd = open(file, O_WRONLY);
      const bool written = fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
      if (fd >= 0) close(fd);
      return written;
    };
    const bool own =
        uid == 0 ? unshare(CLONE_NEWNS) == 0
                 : unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && map("/proc/self/setgroups", "deny") &&
                       map("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                       map("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    // Private first, so that the mount is seen by no other process.
    if (!own || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
      _exit(77);
    }
    const std::string said = body();
    const bool written = write(fds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(written ? 0 : 1);
  }
  close(fds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
  return said;
}

// Fills the file system that holds `folder` to its last byte.
void fill(const fs::path& folder) {
  const int fd = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  const std::string block(4096, 'x');
  while (write(fd, block.data(), block.size()) > 0) {
  }
  while (write(fd, "x", 1) > 0) {
  }
  close(fd);
}

TEST(SqliteStore, AFullDiskIsAFaultAndHarmsNothingKept) {
  const Folder folder;
  const fs::path disk = folder.path() / "disk", file = disk / "kuku" / "record.sqlite3";
  fs::create_directories(disk);
  const auto said = on_a_small_disk(disk, [&] {
    std::string out;
    // Full before the record is begun.
    fill(disk);
    out += message_of([&] {
             SqliteStore store(file);
             store.start_session(session_at(MORNING_MS, 540, FrontEnd::Terminal));
           }) +
           "\n";
    fs::remove(disk / "filler");
    // Full in the middle of a drill: what was kept before stays kept.
    SqliteStore store(file);
    Session s = session_at(MORNING_MS, 540, FrontEnd::Terminal);
    store.start_session(s);
    const Answer kept = judged(s, MORNING_MS + 1000, 3, 4, 12, 900);
    store.add_answer(kept, s);
    fill(disk);
    out += message_of([&] {
             for (int i = 0; i < 100; ++i) store.add_answer(judged(s, MORNING_MS + 2000 + i, 3, 5, 15, 900), s);
           }) +
           "\n";
    fs::remove(disk / "filler");
    out += SqliteStore(file).answers() == std::vector<Answer>{kept} ? "kept\n" : "lost\n";
    // Full, with an unreadable file in the record's place: set aside all
    // the same, and the fault says where.
    fs::remove_all(disk / "kuku");
    write_file(file, "my notes");
    fill(disk);
    out += message_of([&] { SqliteStore again(file); });
    return out;
  });
  if (!said) GTEST_SKIP() << "no file system of the test's own can be mounted here";
  const std::string full = "the disk that holds the record " + file.string() + " is full";
  const std::string aside = full + "; the unreadable record was set aside as " + file.string() + ".unreadable-";
  EXPECT_EQ(said->substr(0, said->rfind('\n') + 1), full + "\n" + full + "\nkept\n");
  EXPECT_EQ(said->substr(said->rfind('\n') + 1, aside.size()), aside) << *said;
}

// Two drills at once, each in a process of its own, answering as fast as
// they can: both are kept whole, each answer in its own session.
TEST(SqliteStore, TwoDrillsAtOnceAreBothKeptWhole) {
  const Folder folder;
  constexpr int ANSWERS = 150;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> drills;
  for (const FrontEnd f : {FrontEnd::Terminal, FrontEnd::Window}) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(go[1]);
      char c;
      if (read(go[0], &c, 1) != 0) _exit(2);  // both start as the pipe closes
      try {
        SqliteStore store(folder.record());
        play(store, session_at(MORNING_MS, 540, f), ANSWERS, 10);
      } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        _exit(1);
      }
      _exit(0);
    }
    drills.push_back(pid);
  }
  close(go[0]);
  close(go[1]);
  for (const pid_t pid : drills) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a drill could not write its record";
  }
  SqliteStore store(folder.record());
  const std::vector<Session> sessions = store.sessions();
  ASSERT_EQ(sessions.size(), 2u);
  for (const FrontEnd f : {FrontEnd::Terminal, FrontEnd::Window}) {
    SqliteStore alone(fs::path(folder.path() / "alone" / record::name_of(f)));
    const Drill expected = play(alone, session_at(MORNING_MS, 540, f), ANSWERS, 10);
    std::vector<Answer> kept;
    for (const Answer& a : store.answers()) {
      if (a.front_end == f) kept.push_back(a);
    }
    EXPECT_EQ(kept, expected.answers) << record::name_of(f);
    const auto session = std::find_if(sessions.begin(), sessions.end(), [&](const Session& s) { return s.front_end == f; });
    ASSERT_NE(session, sessions.end());
    EXPECT_EQ(*session, expected.session);
  }
}

TEST(SqliteStore, AnImportAddsEachAnswerOnceAndBuildsItsSessions) {
  const Folder folder;
  SqliteStore store(folder.record());
  const Drill d = play(store, session_at(MORNING_MS, 540, FrontEnd::Window), 6);
  // Written out and read back, to the second: all of it is there already.
  const std::vector<Answer> exported = record::answers_of_csv(record::csv_of(store.answers())).answers;
  ASSERT_EQ(exported.size(), 6u);
  const record_sqlite::Imported again = store.add_answers(exported);
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.already_kept, 6u);
  EXPECT_EQ(store.answers(), d.answers);

  // Into an empty record: every answer, twins too, in one session with
  // their counts; the second time, none.
  const Folder other;
  SqliteStore empty(other.record());
  std::vector<Answer> with_twin = exported;
  with_twin.push_back(exported.back());
  const record_sqlite::Imported first = empty.add_answers(with_twin);
  EXPECT_EQ(first.added, 7u);
  EXPECT_EQ(first.already_kept, 0u);
  EXPECT_EQ(empty.answers(), with_twin);
  ASSERT_EQ(empty.sessions().size(), 1u);
  const Session built = empty.sessions()[0];
  EXPECT_EQ(built.started, exported[0].session_started);
  EXPECT_EQ(built.front_end, FrontEnd::Window);
  EXPECT_EQ(built.ending, record::Ending::Unfinished);
  EXPECT_FALSE(built.ended);
  EXPECT_EQ(built.correct, d.session.correct + (with_twin.back().correct ? 1 : 0));
  EXPECT_EQ(built.wrong, d.session.wrong + (with_twin.back().correct ? 0 : 1));
  EXPECT_EQ(built.score, 71) << "5 right of 7";
  const record_sqlite::Imported second = empty.add_answers(with_twin);
  EXPECT_EQ(second.added, 0u);
  EXPECT_EQ(second.already_kept, 7u);

  // Some kept, some new, a session of another front end started in the
  // same second: the new ones only, the window's into its session.
  Answer page = exported[0];
  page.front_end = FrontEnd::Page;
  Answer later = exported.back();
  later.answered_at.unix_ms += 60000;
  const record_sqlite::Imported mixed = empty.add_answers(std::vector<Answer>{exported[1], page, later});
  EXPECT_EQ(mixed.added, 2u);
  EXPECT_EQ(mixed.already_kept, 1u);
  const std::vector<Session> sessions = empty.sessions();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].correct + sessions[0].wrong, 8);
  EXPECT_EQ(sessions[1].front_end, FrontEnd::Page);
  EXPECT_EQ(sessions[1].correct + sessions[1].wrong, 1);
}

TEST(SqliteStore, ForgettingLeavesAnEmptyRecordAndADrillPlayingOnKeepsItsLaterAnswers) {
  const Folder folder;
  SqliteStore playing(folder.record());
  Session s = session_at(MORNING_MS, 540, FrontEnd::Terminal);
  playing.start_session(s);
  playing.add_answer(judged(s, MORNING_MS + 1000, 3, 4, 12, 900), s);
  {
    SqliteStore other(folder.record());
    play(other, session_at(MORNING_MS + 500, 540, FrontEnd::Window), 40);
    other.forget();
    EXPECT_TRUE(other.answers().empty());
    EXPECT_TRUE(other.sessions().empty());
  }
  const Answer later = judged(s, MORNING_MS + 2000, 3, 5, 15, 900);
  playing.add_answer(later, s);
  EXPECT_EQ(playing.answers(), std::vector<Answer>{later});
  ASSERT_EQ(playing.sessions().size(), 1u);
  EXPECT_EQ(playing.sessions()[0], s);
  // The forgotten drill is gone from the file, which is whole.
  EXPECT_EQ(sql(folder.record(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(sql(folder.record(), "SELECT count(*) FROM sessions WHERE front_end = 'window'"), "0");
}

}  // namespace
