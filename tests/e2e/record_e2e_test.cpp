// The record as a pupil and a parent meet it: the real binary in tmux plays
// drills with a home of the test's own, and kuku --record gives back exactly
// what was played, through a kill, two drills at once and every fault the
// record can meet, none of which harms the drill.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "drill_screen.h"
#include "kuku_in_shell.h"
#include "record/csv.h"
#include "record/screen.h"
#include "record_sqlite/sqlite_store.h"
#include "support/process.h"
#include "tmux_pane.h"

namespace {

namespace fs = std::filesystem;
using e2e::Grid;
using e2e::Pair;
using e2e::read_drill;
using e2e::TmuxPane;
using record::Answer;

// An answer as typed: the question and the number.
struct Typed {
  // Both operands are read off the pane, so a test needs no say in which questions the drill asks.
  int left, right, answer;
  // Worked out here from the operands, so the flag kept in the record is checked against the
  // test's own arithmetic and not against kuku's.
  bool correct() const { return answer == left * right; }
};

// kuku beside the pane, with no other variables than these and `home`.
test::CommandResult kuku(const std::string& home, const std::string& args) {
  // `args` goes to the shell as it stands, which lets callers add a redirection, a pipe to stdout
  // or a here-document. A path put in it must therefore need no quoting; `home` alone is quoted
  // here.
  return test::run_command("env -i PATH=/usr/bin:/bin HOME=" + e2e::shell_quote(home) + " LANG=C.UTF-8 " KUKU_BINARY
                           " " + args);
}

// A parse error fails the test without stopping it, and the answers read are still returned. The
// error is dereferenced just in the failure message, which is evaluated only when the expectation
// fails.
std::vector<Answer> csv_answers(const std::string& csv) {
  const record::CsvAnswers read = record::answers_of_csv(csv);
  EXPECT_FALSE(read.error) << read.error->line << ": " << read.error->what;
  return read.answers;
}

// The drill's answers on a pane: each typed, and waited for until the drill
// has counted it, when it is judged and so kept.
class Pupil {
 public:
  // The pane is held by reference, so it must outlive the pupil.
  explicit Pupil(const TmuxPane& pane) : pane_(pane) {}

  // The question, once it stands open for an answer.
  Pair question() {
    // The predicate assigns `q` on each poll, so what is left after the wait is the question from
    // the very grid that passed. Asking for a readable drill as well means answer() can take its
    // counts from the screen straight afterwards.
    std::optional<Pair> q;
    EXPECT_TRUE(pane_.wait_for([&](const Grid& g) { return (q = e2e::open_question(g)) && read_drill(g); }))
        << "no question on the screen";
    // After a timeout with no question the failure is already recorded; 0 x 0 merely lets the
    // caller go on without dereferencing nothing.
    return q.value_or(Pair{0, 0});
  }
  // `q` must be the question now open, because right or wrong is decided from its operands and
  // decides what is waited for. A failed assertion here leaves this method, not the test that
  // called it.
  void answer(const Pair& q, int answer) {
    // The counts are taken before typing, so the wait below looks for a step of one and works at
    // any point of a drill.
    const std::optional<e2e::DrillView> before = read_drill(pane_.grid());
    ASSERT_TRUE(before) << "no drill on the screen";
    pane_.literal(std::to_string(answer));
    pane_.keys("Enter");
    const bool right = answer == q.left * q.right;
    // A right answer stays in the field and raises the right count; a wrong one empties the field
    // and raises the wrong count. With 3 x 4 open and no mistakes yet, 13 waits for an empty field
    // and a wrong count of 1, while 12 waits for a filled field and one more right.
    ASSERT_TRUE(pane_.wait_for([&](const Grid& g) {
      const auto v = read_drill(g);
      return v && v->field.empty() == !right && (right ? v->right == before->right + 1 : v->wrong == before->wrong + 1);
    })) << "the answer " << answer << " to " << q.left << " x " << q.right << " was not counted";
    // Added only once the drill has counted it, so `typed` holds, in order, what the record is
    // expected to hold.
    typed.push_back({q.left, q.right, answer});
  }
  // A right answer, then a wrong one and the right one to the next question.
  void answer_three() {
    // Leaves three entries in `typed`: the first question, then the second one twice, wrong and
    // then right. Two right of three is a score of 66, which callers pass to finish().
    const Pair first = question();
    answer(first, first.left * first.right);
    pane_.keys("Space");
    // Space is what moves the drill on after a right answer. After a wrong one the same question
    // stays open, so the correction below needs no key between.
    const Pair second = question();
    answer(second, second.left * second.right + 1);
    answer(second, second.left * second.right);
  }
  // F1, Y, the score, and the key after it.
  void finish(int score) {
    pane_.keys("F1");
    // Y is sent only once the prompt is seen, so it cannot arrive while the drill still takes keys
    // as answers.
    ASSERT_TRUE(pane_.wait_for([](const Grid& g) { return read_drill(g) && read_drill(g)->asking_to_quit; }));
    pane_.keys("Y");
    // The score has to be seen before the next key, since that key ends the score screen.
    ASSERT_TRUE(pane_.wait_for([&](const Grid& g) { return e2e::score_shown(g, score); })) << "no score of " << score;
    pane_.literal("a");
  }

  void pane_keys(const std::string& names) { pane_.keys(names); }

  std::vector<Typed> typed;

 private:
  const TmuxPane& pane_;
};

// `kept` must be the answers of one drill, in the order given: every entry is compared with the
// first one's session start. The size is asserted first, so the loop cannot index past the end of
// `typed`.
void expect_kept(const std::vector<Answer>& kept, const std::vector<Typed>& typed, record::FrontEnd f) {
  ASSERT_EQ(kept.size(), typed.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kept[i].left, typed[i].left);
    EXPECT_EQ(kept[i].right, typed[i].right);
    EXPECT_EQ(kept[i].answer, typed[i].answer);
    EXPECT_EQ(kept[i].correct, typed[i].correct());
    EXPECT_EQ(kept[i].front_end, f);
    EXPECT_EQ(kept[i].session_started, kept[0].session_started);
    if (i > 0) {
      // Equal moments are allowed, as two answers can fall in the same millisecond.
      EXPECT_GE(kept[i].answered_at.unix_ms, kept[i - 1].answered_at.unix_ms);
    }
  }
}

// The record's paths are built under dir_, the home the tests give kuku, so the drill in the pane,
// kuku() beside it and the store opened by the test all meet the same file.
class RecordE2E : public e2e::TerminalE2E {
 protected:
  std::string record_folder() const { return dir_ + "/.local/share/kuku"; }
  std::string record() const { return record_folder() + "/record.sqlite3"; }
  std::string errors() const { return test::read_file(dir_ + "/stderr"); }
  // kuku in a fresh shell with `args`, its errors in a file, `before` in
  // front of it on the shell's line.
  void start_keeping(const std::string& before = "", const std::string& args = "") {
    // The old error file is removed before the line is typed, so errors() cannot give back what an
    // earlier run in the same test wrote. `before` and `args` are joined to the binary's path with
    // nothing between: `before` must end with a space and `args` begin with one.
    open_shell();
    std::remove((dir_ + "/stderr").c_str());
    // The terminal's settings are saved ahead of kuku, on the same line, to be compared with those
    // after it.
    type_line("stty -a > " + dir_ + "/before; " + before + KUKU_BINARY + args + " 2>" + dir_ + "/stderr; " +
              status_and_settings());
  }
  // Read through the store and not through kuku, because the CSV has no column for how a drill
  // ended or for its score. The store is a temporary, so it is closed again before the caller goes
  // on.
  std::vector<record::Session> sessions() { return record_sqlite::SqliteStore(record()).sessions(); }
};

TEST_F(RecordE2E, ADrillIsKeptAndComesBackAsCsvAndGoesIntoAnotherRecordTheSame) {
  start_keeping();
  Pupil pupil(*pane_);
  pupil.answer_three();
  // 2 right of 3 is 66.67, cut to 66.
  pupil.finish(66);
  expect_terminal_restored(0);
  EXPECT_EQ(errors(), "");

  const test::CommandResult exported = kuku(dir_, "--record --csv");
  EXPECT_EQ(exported.status, 0);
  const std::vector<Answer> kept = csv_answers(exported.output);
  expect_kept(kept, pupil.typed, record::FrontEnd::Terminal);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // output begins with the header line.
  EXPECT_EQ(exported.output.rfind(std::string(record::CSV_HEADER) + "\r\n", 0), 0u);
  const std::vector<record::Session> drills = sessions();
  ASSERT_EQ(drills.size(), 1u);
  EXPECT_EQ(drills[0].ending, record::Ending::Confirmed);
  EXPECT_EQ(drills[0].correct, 2);
  EXPECT_EQ(drills[0].wrong, 1);
  EXPECT_EQ(drills[0].score, 66);
  ASSERT_TRUE(drills[0].ended);
  // Compared in whole seconds, because the CSV writes moments without a fraction while the store
  // counts milliseconds: 5999 and 5000 both give 5.
  EXPECT_EQ(drills[0].started.unix_ms / 1000, kept[0].session_started.unix_ms / 1000);

  // Into an empty record, then the same file again: the same CSV back, and
  // nothing added twice.
  std::ofstream(dir_ + "/exported.csv", std::ios::binary) << exported.output;
  // A home of its own, and so a record of its own.
  const std::string other = dir_ + "/other";
  fs::create_directory(other);
  const test::CommandResult imported = kuku(other, "--record --import " + dir_ + "/exported.csv");
  EXPECT_EQ(imported.status, 0);
  EXPECT_EQ(imported.output, "kuku: 3 answers added from " + dir_ + "/exported.csv, 0 kept already\n");
  EXPECT_EQ(kuku(other, "--record --csv").output, exported.output);
  EXPECT_EQ(kuku(other, "--record --import " + dir_ + "/exported.csv").output,
            "kuku: 0 answers added from " + dir_ + "/exported.csv, 3 kept already\n");
  EXPECT_EQ(kuku(other, "--record --csv").output, exported.output);
  // Straight from one record to another, through a pipe.
  const std::string piped = dir_ + "/piped";
  fs::create_directory(piped);
  // A pipeline's status is that of its last command, here the import. A failed export would show
  // in the comparison that follows.
  EXPECT_EQ(test::run_command("env -i HOME=" + dir_ + " " KUKU_BINARY " --record --csv | env -i HOME=" + piped +
                              " " KUKU_BINARY " --record --import /dev/stdin")
                .status,
            0);
  EXPECT_EQ(kuku(piped, "--record --csv").output, exported.output);

  // A bad line: refused by its number, with nothing of the file added.
  std::string bad = exported.output;
  bad.replace(bad.rfind("\r\n", bad.size() - 3) + 2, 0, "x");
  std::ofstream(dir_ + "/bad.csv", std::ios::binary) << bad;
  const std::string empty = dir_ + "/empty";
  fs::create_directory(empty);
  const test::CommandResult refused = kuku(empty, "--record --import " + dir_ + "/bad.csv 2>&1");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, "kuku: " + dir_ + "/bad.csv, line 4: answered_at is not a moment such as "
                            "2026-12-31T09:05:07+09:00; nothing was added\n");
  EXPECT_EQ(kuku(empty, "--record --csv").output, std::string(record::CSV_HEADER) + "\r\n");
}

// However the drill ends, its answers are kept with how it ended.
TEST_F(RecordE2E, EachWayADrillEndsIsKeptWithItsAnswers) {
  // The statuses follow the shell's rule of 128 plus the signal: SIGHUP 1 gives 129, SIGINT 2
  // gives 130, SIGTERM 15 gives 143.
  struct Way {
    const char* name;
    int signo;  // 0: Ctrl-C typed
    int status;
    record::Ending ending;
  };
  for (const Way& w : {Way{"Ctrl-C", 0, 130, record::Ending::Interrupted},
                       Way{"SIGTERM", SIGTERM, 143, record::Ending::Signal},
                       Way{"SIGHUP", SIGHUP, 129, record::Ending::Signal},
                       Way{"SIGINT", SIGINT, 130, record::Ending::Interrupted}}) {
    SCOPED_TRACE(w.name);
    // The four runs share one record, so each looks for one session more than before and reads the
    // last one.
    const std::size_t before = sessions().size();
    start_keeping();
    Pupil pupil(*pane_);
    const Pair q = pupil.question();
    pupil.answer(q, q.left * q.right);
    if (w.signo == 0) {
      pane_->keys("C-c");
    } else {
      // The check has to stop the test: kill() with pid 0 would signal the test's own process
      // group.
      ASSERT_NE(kuku_pid(), 0) << "kuku is not running";
      ASSERT_EQ(kill(kuku_pid(), w.signo), 0);
    }
    expect_terminal_restored(w.status);
    EXPECT_EQ(errors(), "");
    const std::vector<record::Session> drills = sessions();
    ASSERT_EQ(drills.size(), before + 1);
    EXPECT_EQ(drills.back().ending, w.ending);
    EXPECT_EQ(drills.back().correct, 1);
    EXPECT_EQ(drills.back().score, 100);
    EXPECT_TRUE(drills.back().ended);
  }
}

TEST_F(RecordE2E, AKilledDrillKeepsEveryAnswerJudgedBeforeTheKill) {
  start_keeping();
  Pupil pupil(*pane_);
  pupil.answer_three();
  const int pid = kuku_pid();
  ASSERT_NE(pid, 0);
  // SIGKILL cannot be caught, so kuku has no chance to write an ending. What is found afterwards
  // was stored while the drill still ran.
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // The record is read only after the process is gone. The grid is ignored; wait_for serves here
  // just to poll.
  ASSERT_TRUE(pane_->wait_for([&](const Grid&) { return kuku_pid() == 0; })) << "kuku still runs";
  expect_kept(csv_answers(kuku(dir_, "--record --csv").output), pupil.typed, record::FrontEnd::Terminal);
  const std::vector<record::Session> drills = sessions();
  ASSERT_EQ(drills.size(), 1u);
  // With no ending written, the session stays unfinished and has no end moment, yet its answers
  // still count: 2 right and 1 wrong.
  EXPECT_EQ(drills[0].ending, record::Ending::Unfinished);
  EXPECT_FALSE(drills[0].ended);
  EXPECT_EQ(drills[0].correct + drills[0].wrong, 3);
}

TEST_F(RecordE2E, TwoDrillsAtOnceAreBothKept) {
  start_keeping();
  // The same home as the first drill, and so the same record. TERM is given by hand because env -i
  // clears it.
  TmuxPane other(80, 25,
                 "env -i PATH=/usr/bin:/bin HOME=" + dir_ + " LANG=C.UTF-8 TERM=tmux-256color " KUKU_BINARY);
  Pupil first(*pane_), second(other);
  // Answered in turn, each drill's answers between the other's.
  const Pair a = first.question(), b = second.question();
  first.answer(a, a.left * a.right);
  // Wrong now and put right further down, so the second drill has 1 right of 2, a score of 50, and
  // the first drill 2 of 2.
  second.answer(b, b.left * b.right + 1);
  first.pane_keys("Space");
  const Pair next = first.question();
  first.answer(next, next.left * next.right);
  second.answer(b, b.left * b.right);
  first.finish(100);
  second.finish(50);
  expect_terminal_restored(0);

  record_sqlite::SqliteStore store(record());
  const std::vector<record::Session> drills = store.sessions();
  ASSERT_EQ(drills.size(), 2u);
  EXPECT_EQ(drills[0].score, 100);
  EXPECT_EQ(drills[1].score, 50);
  std::vector<Answer> of_first, of_second;
  // An answer carries its drill's start moment, which is what tells the two drills apart. Whatever
  // does not match the first session goes to the second, so a stray answer would show as a wrong
  // size in expect_kept().
  for (const Answer& x : store.answers()) {
    (x.session_started == drills[0].started ? of_first : of_second).push_back(x);
  }
  expect_kept(of_first, first.typed, record::FrontEnd::Terminal);
  expect_kept(of_second, second.typed, record::FrontEnd::Terminal);
  for (const record::Session& s : drills) EXPECT_EQ(s.ending, record::Ending::Confirmed);
}

// Whatever the record meets, the drill plays to its score; the one line at
// the end says why the answers were not kept, and a file kuku cannot read
// is set aside whole.
TEST_F(RecordE2E, EachFaultOfTheRecordLeavesTheDrillWhole) {
  const std::string not_kept = "kuku: this session's answers were not kept: ";
  // One row of the table: `make` sets the fault up, `before` is put in front of kuku as in
  // start_keeping(), and `said` gives the exact error output expected where `kept` is false. Where
  // `kept` is true, `said` is not looked at, and the answers must turn up in a new record.
  struct Fault {
    const char* what;
    std::function<bool()> make;  // false: this machine cannot make it
    std::string before;          // on the shell's line before kuku
    std::function<std::string()> said;
    bool kept;
  };
  // Shared by the rows and the loop: the lock's row leaves its connection here, open through the
  // whole drill, and the loop closes it.
  sqlite3* holder = nullptr;
  const std::string disk = dir_ + "/disk";
  const Fault faults[] = {
      {"an unreadable file in the record's place",
       [&] {
         fs::create_directories(record_folder());
         std::ofstream(record()) << "my notes\n";
         return true;
       },
       "", [] { return std::string(); }, true},
      {"a newer kuku's record",
       [&] {
         kuku(dir_, "--record --csv");
         sqlite3_open(record().c_str(), &holder);
         // Leaving write-ahead logging puts the whole record into the one main file, so comparing
         // that file's bytes before and after covers everything in it.
         sqlite3_exec(holder, "PRAGMA user_version = 7; PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
         sqlite3_close(holder);
         holder = nullptr;
         return true;
       },
       "",
       [&] { return not_kept + "the record " + record() + " was written by a newer kuku, which alone can add to it\n"; },
       false},
      {"a lock held by another program",
       [&] {
         kuku(dir_, "--record --csv");
         // BEGIN IMMEDIATE takes the write lock at once rather than at the first write, so the
         // lock is in place before the drill starts.
         return sqlite3_open(record().c_str(), &holder) == SQLITE_OK &&
                sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
       },
       "", [&] { return not_kept + "another program held the record " + record() + " for more than a second\n"; },
       false},
      {"a file where the record's folder should be",
       [&] {
         // Just the parent folders are made; the last name is then taken by a plain file, so no
         // folder can be made there.
         fs::create_directories(dir_ + "/.local/share");
         std::ofstream(record_folder()) << "a file\n";
         return true;
       },
       "", [&] { return not_kept + record_folder() + " is not a folder, so the record cannot be kept in it\n"; },
       false},
      {"a home that is not there", [] { return true; }, "HOME=" + dir_ + "/gone ",
       [&] { return not_kept + "the home folder " + dir_ + "/gone does not exist\n"; }, false},
      {"a home this user may not write",
       [&] {
         fs::create_directory(dir_ + "/locked");
         // Read and enter, but no write.
         chmod((dir_ + "/locked").c_str(), 0500);
         return access((dir_ + "/locked").c_str(), W_OK) != 0;  // root writes all the same
       },
       "HOME=" + dir_ + "/locked ",
       [&] { return not_kept + "the folder " + dir_ + "/locked/.local cannot be made (Permission denied)\n"; }, false},
      {"a full disk",
       [&] {
         fs::create_directory(disk);
         // A trial run: a user and a mount namespace let an ordinary user mount a small tmpfs,
         // where the system permits it. That mount goes with its namespace, so the row's `before`
         // mounts again for the drill. There dd runs until the disk is full and ends in an error,
         // hence the semicolon after it, and kuku's path, appended after the quoted script,
         // becomes its $0.
         return test::run_command("unshare -Urm sh -c 'mount -t tmpfs -o size=256k tmpfs " + disk +
                                  "' 2>/dev/null && echo ok")
                    .output == "ok\n";
       },
       "unshare -Urm sh -c 'mount -t tmpfs -o size=256k tmpfs " + disk + " && dd if=/dev/zero of=" + disk +
           "/filler bs=4096 2>/dev/null; XDG_DATA_HOME=" + disk + " exec \"$0\"' ",
       [&] { return not_kept + "the disk that holds the record " + disk + "/kuku/record.sqlite3 is full\n"; }, false},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.what);
    // Each row begins without the record an earlier row left behind.
    fs::remove_all(dir_ + "/.local");
    if (!f.make()) {
      // A fault this machine cannot make is named in the output and does not fail the test.
      std::printf("not seen here: %s\n", f.what);
      continue;
    }
    // Empty when no regular file stands at the record's path, as with a missing home; the check
    // for an unchanged record is then passed over.
    const std::string before = fs::is_regular_file(record()) ? test::read_file(record()) : "";
    start_keeping(f.before);
    Pupil pupil(*pane_);
    const Pair q = pupil.question();
    pupil.answer(q, q.left * q.right);
    pupil.finish(100);
    expect_terminal_restored(0);
    // Released only after the drill has ended, so the lock lasted from its first answer to its
    // last. In the other rows the pointer is null.
    if (holder != nullptr) {
      sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
      sqlite3_close(holder);
      holder = nullptr;
    }
    if (!f.kept) {
      EXPECT_EQ(errors(), f.said());
      if (!before.empty()) {
        // Compared as a plain truth value, so a failure does not print the database's bytes.
        EXPECT_TRUE(test::read_file(record()) == before) << "the record was changed";
      }
      // directory_iterator throws when given a plain file or a missing folder, and some rows leave
      // just that.
      if (fs::is_directory(record_folder())) {
        for (const auto& e : fs::directory_iterator(record_folder())) {
          // Setting aside is for a file that cannot be read. A record that is locked or newer has
          // to stay where it is.
          EXPECT_EQ(e.path().string().find(".unreadable-"), std::string::npos) << e.path() << " set aside";
        }
      }
      continue;
    }
    // Set aside whole, named in the line, and the drill kept in a new record.
    const std::string said = errors(), head = "kuku: the record could not be read, so it was set aside as ",
                      tail = " and a new one begun\n";
    ASSERT_EQ(said.rfind(head, 0), 0u) << said;
    // Guards the subtraction below: the sizes are unsigned, so a line shorter than head and tail
    // together would wrap round to a huge length.
    ASSERT_GT(said.size(), head.size() + tail.size()) << said;
    // What lies between head and tail is the path of the file set aside. The rest must then equal
    // `tail` exactly, which rules out a second line.
    const std::string aside = said.substr(head.size(), said.size() - head.size() - tail.size());
    EXPECT_EQ(said.substr(head.size() + aside.size()), tail) << "one line";
    EXPECT_EQ(aside.rfind(record() + ".unreadable-", 0), 0u) << aside;
    // The file was moved with its bytes unchanged, so the notes in it are not lost.
    EXPECT_EQ(test::read_file(aside), before) << aside;
    expect_kept(csv_answers(kuku(dir_, "--record --csv").output), pupil.typed, record::FrontEnd::Terminal);
  }
}

TEST_F(RecordE2E, ForgetAsksFirstAndNoRecordKeepsNothing) {
  // Without --record a drill plays and leaves no trace.
  start_keeping("", " --no-record");
  Pupil pupil(*pane_);
  const Pair q = pupil.question();
  pupil.answer(q, q.left * q.right);
  pupil.finish(100);
  expect_terminal_restored(0);
  EXPECT_EQ(errors(), "");
  // Not even the folder for the record is made.
  EXPECT_FALSE(fs::exists(dir_ + "/.local")) << "something was kept";

  const std::string line = "2026-12-31T09:05:07+09:00,3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\n";
  const std::string csv = std::string(record::CSV_HEADER) + "\r\n" + line;
  std::ofstream(dir_ + "/one.csv", std::ios::binary) << csv;
  ASSERT_EQ(kuku(dir_, "--record --import " + dir_ + "/one.csv").status, 0);
  struct Reply {
    const char* typed;
    const char* said;
    bool forgotten;
  };
  // The order matters: the three refusals need the record still there, so the reply that forgets
  // it comes last. "yellow" shows that a first letter of y is not enough.
  for (const Reply& r : {Reply{"n", "nothing was forgotten", false}, Reply{"", "nothing was forgotten", false},
                         Reply{"yellow", "nothing was forgotten", false}, Reply{"y", "the record is forgotten", true}}) {
    SCOPED_TRACE(r.typed);
    // The quoted EOF keeps the shell from expanding the reply, and an empty reply arrives as an
    // empty line. A here-document is not echoed, so kuku's answer follows its question on the same
    // line of output.
    const test::CommandResult asked =
        kuku(dir_, std::string("--record --forget 2>&1 <<'EOF'\n") + r.typed + "\nEOF");
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.output, "kuku: forget every answer kept in " + record() + "? (Y/N) kuku: " + r.said + "\n");
    EXPECT_EQ(kuku(dir_, "--record --csv").output, r.forgotten ? std::string(record::CSV_HEADER) + "\r\n" : csv);
  }
}

// kuku --record after a drill: the record screen in the same terminal, each
// fact of that drill marked by how it went; any key ends it, the terminal as
// it was.
TEST_F(RecordE2E, TheRecordScreenShowsTheDrillsFactsAndAnyKeyEndsIt) {
  start_keeping();
  Pupil pupil(*pane_);
  pupil.answer_three();
  pupil.finish(66);
  expect_terminal_restored(0);

  start_keeping("", " --record");
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("九九の きろく"); })) << "no record screen";
  const Grid g = pane_->grid();
  // The left operand picks the row and the right one the column, both counted from 0: 3 x 4 is
  // three row steps down and four cells across. The mark begins one column into its cell and is
  // read two columns wide, as the marks are full-width characters.
  const auto mark = [&](int left, int right) {
    return g.text(record::FIRST_CELL_COLUMN + right * record::CELL_COLUMNS + 1,
                  record::FIRST_FACT_ROW + left * record::FACT_ROW_STEP, 2);
  };
  const Typed& first = pupil.typed[0];
  // This entry is the wrong answer, but its operands are those of the correction after it, so it
  // names the retried fact.
  const Typed& second = pupil.typed[1];
  EXPECT_EQ(mark(first.left, first.right), "〇") << "right at once";
  EXPECT_EQ(mark(second.left, second.right), "ｏ") << "right after a wrong answer";
  // Some fact neither question was.
  for (int f = 0; f < 100; ++f) {
    // f runs through the facts as two digits: 37 is 3 x 7. The loop stops at the first fact not
    // asked, so it looks at three at most.
    const int l = f / 10, r = f % 10;
    if ((l == first.left && r == first.right) || (l == second.left && r == second.right)) continue;
    EXPECT_EQ(mark(l, r), "・") << "never asked";
    break;
  }
  // The two states in colours of their own.
  const e2e::PaneCell& once = g.at(record::FIRST_CELL_COLUMN + first.right * record::CELL_COLUMNS,
                                   record::FIRST_FACT_ROW + first.left * record::FACT_ROW_STEP);
  const e2e::PaneCell& retried = g.at(record::FIRST_CELL_COLUMN + second.right * record::CELL_COLUMNS,
                                      record::FIRST_FACT_ROW + second.left * record::FACT_ROW_STEP);
  // Read at the cell's first column, beside the mark and not on it. A difference in background,
  // foreground or reverse is enough; no particular colour is asked for.
  EXPECT_TRUE(once.bg != retried.bg || once.fg != retried.fg || once.reverse != retried.reverse);
  EXPECT_TRUE(g.contains("1")) << "one drill";
  // F1 stands for any key here: on this screen it ends kuku straight away, with no question to
  // confirm as in a drill.
  pane_->keys("F1");
  expect_terminal_restored(0);
  EXPECT_EQ(errors(), "");
}

}  // namespace
