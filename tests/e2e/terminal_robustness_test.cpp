// The real binary in tmux, treated as a child treats it: keys hammered
// faster than anyone types, the window shrunk in the middle of an answer,
// the terminal closed while the drill waits.
#include <fcntl.h>

#include <algorithm>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drill_screen.h"
#include "kuku_in_shell.h"
#include "pc98/keyboard.h"
#include "record_sqlite/sqlite_store.h"
#include "support/child_process.h"
#include "support/process.h"
#include "tmux_pane.h"

namespace {

using e2e::DrillView;
using e2e::Grid;
using e2e::Pair;
using e2e::read_drill;
using e2e::TmuxPane;

// What the answer field does with a key.
enum class Does { Digit, TakeBack, Judge, Refuse };

struct Key {
  std::string bytes;  // as the terminal sends it
  Does does;
  char digit = 0;
};

std::vector<Key> keys_that(Does does) {
  std::vector<Key> keys;
  const auto add = [&](const std::string& bytes, char digit = 0) { keys.push_back(Key{bytes, does, digit}); };
  switch (does) {
    case Does::Digit:
      for (char d = '0'; d <= '9'; ++d) {
        add(std::string(1, d), d);
        add(std::string("\x1bO") + static_cast<char>('p' + (d - '0')), d);  // the numeric pad
      }
      break;
    case Does::TakeBack:
      add("\x7f");
      add("\x08");
      break;
    case Does::Judge:
      for (const char* k : {"\r", "\n", "\x1bOM"}) add(k);
      break;
    case Does::Refuse:
      for (char c = ' '; c <= '~'; ++c) {
        if (c < '0' || c > '9') add(std::string(1, c));
      }
      // Control bytes, but not Ctrl-C (it ends the run), Ctrl-Z (it stops it),
      // Backspace, Enter (CR, LF) nor Esc, which is the pupil's F1.
      for (char c = '\x01'; c < ' '; ++c) {
        if (c != '\x03' && c != '\x1a' && c != '\x08' && c != '\n' && c != '\r' && c != '\x1b') {
          add(std::string(1, c));
        }
      }
      // Every escape sequence but those of F1 (ESC O P, ESC [ 11 ~, ESC [ [ A),
      // which would leave the answer for the quit prompt.
      for (const char* k : {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1bOA", "\x1bOD", "\x1b[H", "\x1b[1~",
                            "\x1b[2~", "\x1b[3~", "\x1b[5~", "\x1b[6~", "\x1bOQ", "\x1bOR", "\x1bOS", "\x1b[12~",
                            "\x1b[15~", "\x1b[17~", "\x1b[21~", "\x1b[[B", "\x1bOj", "\x1bOk", "\x1bOl", "\x1bOm",
                            "\x1bOn", "\x1bOo", "\x1bOX", "\x1b[1;5A", "\x1bO5Q", "\x1b[200~",
                            "\xc3\xa9", "\xe3\x81\x82"}) {
        add(k);
      }
      break;
  }
  return keys;
}

// The answer field and the count of wrong answers, as the drill keeps them.
struct Field {
  int product = -1;  // of the question on the screen; -1 while it is not known
  std::string digits;
  int wrong = 0;

  bool right_answer() const { return !digits.empty() && std::stoi(digits) == product; }
  // The bells a key rings: one at a refused key, two at a wrong answer.
  int bells(const Key& k) const {
    switch (k.does) {
      case Does::Digit:
        return digits.size() == 2 ? 1 : 0;
      case Does::TakeBack:
        return digits.empty() ? 1 : 0;
      case Does::Judge:
        return digits.empty() ? 1 : 2;
      case Does::Refuse:
        return 1;
    }
    return 0;
  }
  void press(const Key& k) {
    if (k.does == Does::Digit && digits.size() < 2) digits += k.digit;
    if (k.does == Does::TakeBack && !digits.empty()) digits.pop_back();
    if (k.does == Does::Judge && !digits.empty()) {
      ++wrong;
      digits.clear();
    }
  }
};

// Random keys, followed key by key in `field`, in small groups: a group is
// sent once the drill has taken the one before, so that the keys waiting
// never fill the machine's keyboard buffer. A group is known to be taken by
// the state of the field it leaves, which no key of the group before it
// leaves, so that it cannot be seen before the group is read; the drill is
// then at most one group behind. Each bell holds the drill a quarter of a
// second, so the bells are rationed, and spread over the keys: without that
// a thousand keys would keep it beeping for minutes. Enter comes only where
// the product is known, and never with the right answer, which would bring
// a question that cannot be known in advance.
struct FieldState {
  std::string digits;
  int wrong = 0;
  friend bool operator==(const FieldState&, const FieldState&) = default;
};
struct Group {
  std::vector<std::string> keys;
  FieldState after;
};
constexpr std::size_t GROUP_KEYS = 4;
constexpr std::size_t MAX_GROUP_KEYS = pc98::KeyBuffer::CAPACITY / 2;

std::vector<Group> burst(std::mt19937& random, Field& field, int keys, int bells) {
  const int spacing = keys / (bells + 1);
  int rung = 0, sent = 0, refused = 0;
  std::string last;  // the bytes of the key sent last
  const std::vector<std::vector<Key>> kinds = {keys_that(Does::Digit), keys_that(Does::TakeBack),
                                               keys_that(Does::Refuse), keys_that(Does::Judge)};
  const std::vector<unsigned> weights = {45, 35, 12, field.product >= 0 ? 8u : 0u};
  const auto state = [](const Field& f) { return FieldState{f.digits, f.wrong}; };
  std::vector<Group> groups(1);
  std::vector<FieldState> before = {state(field)}, during;  // what the group before showed
  const auto shown_before = [&](const FieldState& s) {
    return std::find(before.begin(), before.end(), s) != before.end();
  };
  while (sent < keys || shown_before(groups.back().after)) {
    EXPECT_LT(refused++, 10000) << "no key leaves a state the group before did not show";
    auto pick = static_cast<unsigned>(random() % std::accumulate(weights.begin(), weights.end(), 0u));
    std::size_t kind = 0;
    while (pick >= weights[kind]) pick -= weights[kind++];
    const Key& k = kinds[kind][random() % kinds[kind].size()];
    const int ringing = field.bells(k);
    if (ringing > 0 && (rung + ringing > bells || sent < rung * spacing)) continue;
    if (k.does == Does::Judge && field.right_answer()) continue;
    // CR LF is one Enter, which the field's model does not follow.
    if (k.bytes == "\n" && last == "\r") continue;
    Field next = field;
    next.press(k);
    Group& group = groups.back();
    if (group.keys.size() + 1 == MAX_GROUP_KEYS && shown_before(state(next))) continue;
    refused = 0;
    rung += ringing;
    field = next;
    group.keys.push_back(k.bytes);
    last = k.bytes;
    group.after = state(field);
    during.push_back(group.after);
    ++sent;
    if (group.keys.size() >= GROUP_KEYS && !shown_before(group.after)) {
      before = std::move(during);
      during.clear();
      groups.emplace_back();
    }
  }
  if (groups.back().keys.empty()) groups.pop_back();
  return groups;
}

class TerminalRobustness : public e2e::TerminalE2E {
 protected:
  // The whole drill screen, consistent, once `ready` holds for it.
  DrillView wait_view(const std::function<bool(const DrillView&)>& ready) {
    std::optional<DrillView> view;
    const bool seen = pane_->wait_for(
        [&](const Grid& g) {
          view = read_drill(g);
          return view && ready(*view);
        },
        std::chrono::seconds(20));
    if (!seen) {
      const Grid g = pane_->grid();
      std::string screen;
      for (int row = 1; row <= 25; ++row) screen += g.row_text(row) + "\n";
      ADD_FAILURE() << "the drill's screen is not as expected:\n" << screen;
    }
    return view.value_or(DrillView{});
  }
  void answer_right(const Pair& q, int right_before) {
    pane_->literal(std::to_string(q.left * q.right));
    pane_->keys("Enter");
    wait_view([&](const DrillView& v) { return v.right == right_before + 1; });
  }
  void quit(int score) {
    pane_->keys("F1");
    wait_view([](const DrillView& v) { return v.asking_to_quit; });
    pane_->keys("Y");
    EXPECT_TRUE(pane_->wait_for([&](const Grid& g) { return e2e::score_shown(g, score); })) << "no score of " << score;
    pane_->keys("Space");
    expect_terminal_restored(0);
  }
};

TEST_F(TerminalRobustness, LosesNothingOfKeysTypedAsFastAsTheyAreTaken) {
  constexpr int KEYS = 1000, BELLS = 10;
  std::mt19937 random(20261220);
  start_kuku();
  const Pair first = wait_question();
  const int kuku = kuku_pid();
  ASSERT_NE(kuku, 0);
  answer_right(first, 0);

  // No Enter: the first key goes on to the next question, the rest go into
  // its answer field, and nothing can be judged, so only the field changes.
  pane_->bytes({keys_that(Does::Refuse)[random() % 10].bytes});
  DrillView view = wait_view([&](const DrillView& v) { return v.question != first; });
  Field field;
  const auto send = [&](const std::vector<Group>& groups, int wrong_before) {
    for (const Group& g : groups) {
      SCOPED_TRACE("group " + std::to_string(&g - groups.data()) + " of " + std::to_string(groups.size()) + ": " +
                   testing::PrintToString(g.keys) + " giving " + g.after.digits);
      pane_->bytes(g.keys);
      wait_view([&](const DrillView& v) { return v.field == g.after.digits && v.wrong == wrong_before + g.after.wrong; });
    }
  };
  send(burst(random, field, KEYS - 1, BELLS), 0);
  pane_->keys("F1");
  view = wait_view([](const DrillView& v) { return v.asking_to_quit; });
  EXPECT_EQ(kuku_pid(), kuku) << "kuku is no longer running";
  EXPECT_EQ(view.right, 1);
  EXPECT_EQ(view.wrong, 0);
  EXPECT_EQ(view.field, field.digits);
  EXPECT_EQ(e2e::open_question(pane_->grid()), view.question) << "the answer slots are not blank";
  pane_->keys("n");

  // Enter among the keys: each wrong answer is counted, the question stays.
  const Pair second = wait_question(view.question);
  field = Field{second.left * second.right, "", 0};
  send(burst(random, field, KEYS, BELLS), 0);
  pane_->keys("F1");
  view = wait_view([](const DrillView& v) { return v.asking_to_quit; });
  EXPECT_EQ(kuku_pid(), kuku) << "kuku is no longer running";
  EXPECT_EQ(view.question, second);
  EXPECT_EQ(view.right, 1);
  EXPECT_EQ(view.wrong, field.wrong);
  EXPECT_EQ(view.field, field.digits);
  EXPECT_EQ(e2e::question_colour(pane_->grid()), field.wrong > 0 ? e2e::colours::RED : e2e::colours::YELLOW);
  pane_->keys("n");

  answer_right(wait_question(second), 1);
  quit(200 / (2 + field.wrong));
}

// While the size message hides the drill, no key may move it on, unseen:
// digits, Backspace, Enter, Esc (the pupil's F1) and Y are dropped, not kept
// for later, and nothing rings. Grown again, the drill is as it was.
TEST_F(TerminalRobustness, TakesNoKeyWhileTheTerminalIsTooSmall) {
  start_kuku();
  const Pair q = wait_question();
  const int kuku = kuku_pid();
  ASSERT_NE(kuku, 0);
  count_bells();
  pane_->literal("4");
  wait_view([](const DrillView& v) { return v.field == "4"; });
  pane_->resize(60, 20);
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains(e2e::size_message(60, 20)); }));
  ASSERT_TRUE(pane_->wait_for([&](const Grid&) { return waiting_for_keys(kuku); }));
  const std::vector<std::string> typed = {"1", "\x7f", "\x7f", "\r", "5", "\r", "\x1b", "y",
                                          "\x1bOP", "Y", "\x1b[11~", "\n", "a"};
  const long before = bytes_read(kuku);
  pane_->bytes(typed);
  const long sent = static_cast<long>(std::accumulate(
      typed.begin(), typed.end(), std::size_t{0}, [](std::size_t n, const std::string& k) { return n + k.size(); }));
  // Taken in, with the time an Esc is given to begin a sequence passed.
  ASSERT_TRUE(pane_->wait_for([&](const Grid& g) {
    return bytes_read(kuku) >= before + sent && waiting_for_keys(kuku) && g.contains(e2e::size_message(60, 20));
  })) << "the keys are not read, or the size message went away";
  pane_->resize(80, 25);
  const DrillView view = wait_view([&](const DrillView& v) { return v.question == q; });
  EXPECT_EQ(view.field, "4");
  EXPECT_EQ(view.right, 0);
  EXPECT_EQ(view.wrong, 0);
  EXPECT_FALSE(view.asking_to_quit);
  EXPECT_EQ(e2e::question_colour(pane_->grid()), e2e::colours::YELLOW);
  EXPECT_EQ(kuku_pid(), kuku) << "kuku is no longer running";
  EXPECT_EQ(bells(), 0) << "a bell rang for a key typed at the size message";
  // The drill takes keys again, and a refused one rings: the count works.
  pane_->literal("a");
  EXPECT_TRUE(pane_->wait_for([&](const Grid&) { return bells() >= 1; })) << "no bell counted at all";
  pane_->literal("2");
  wait_view([](const DrillView& v) { return v.field == "42"; });
  // Ctrl-C still ends it at the size message (the line settings after it
  // are those of the smaller terminal, so only the status is compared).
  pane_->resize(60, 20);
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains(e2e::size_message(60, 20)); }));
  pane_->keys("C-c");
  EXPECT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("status=130"); })) << "not ended by Ctrl-C";
}

// Starts kuku on the pane's terminal as a process of this test, in a session
// of its own, so that its exit status is seen exactly; stderr goes to a
// file, and its record is kept in `home`.
std::unique_ptr<test::Child> spawn_kuku(const std::string& tty, const std::string& errors, const std::string& home) {
  test::ChildStreams streams;
  streams.input = tty;
  streams.errors = errors;
  streams.new_session = true;
  return std::make_unique<test::Child>(std::vector<std::string>{KUKU_BINARY},
                                       std::vector<std::string>{"TERM=tmux-256color", "LANG=C.UTF-8", "HOME=" + home},
                                       streams);
}

// The processes left in a session: none once its leader has ended cleanly.
int processes_in_session(pid_t session) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat) || stat.rfind(')') == std::string::npos) continue;
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // state, ppid, pgrp, session
    std::string state;
    int parent = 0, group = 0, sid = 0;
    if (fields >> state >> parent >> group >> sid && sid == session) ++count;
  }
  return count;
}

// Closing the terminal, at each of the drill's waits, by closing the pane or
// ending tmux. The closed terminal cannot be read back, so what is checked
// is what the program does: it ends at once, by its own way out (status 129,
// as for a hang-up), with nothing on stderr (no error, no sanitizer report)
// and nothing left running, the drill kept as closed.
TEST(TerminalRobustnessClosed, EndsAtOnceWhenTheTerminalIsClosed) {
  struct Closing {
    const char* wait;
    const char* keys;  // from a new question to that wait
    std::function<bool(const Grid&)> reached;
    const char* close;
    record::Ending kept_as;  // once the score is shown, the drill has ended with Y
  };
  const std::vector<Closing> closings = {
      {"for an answer", "4", [](const Grid& g) { return read_drill(g) && read_drill(g)->field == "4"; },
       "kill-pane -t kuku", record::Ending::Closed},
      {"at the quit prompt", "F1", [](const Grid& g) { return read_drill(g) && read_drill(g)->asking_to_quit; },
       "kill-server", record::Ending::Closed},
      {"on the score screen", "F1 y", [](const Grid& g) { return e2e::score_shown(g, 0); }, "kill-pane -t kuku",
       record::Ending::Confirmed},
  };
  const e2e::TempDir temp;
  const std::string& dir = temp.path();
  for (const Closing& c : closings) {
    SCOPED_TRACE(c.wait);
    TmuxPane pane(80, 25, "sleep 600");  // holds the terminal and reads nothing
    const std::string tty = pane.tmux("display-message -t kuku -p '#{pane_tty}'");
    const auto kuku = spawn_kuku(tty.substr(0, tty.find('\n')), dir + "/stderr", dir);
    ASSERT_TRUE(kuku->started());
    EXPECT_TRUE(pane.wait_for([](const Grid& g) { return e2e::open_question(g).has_value(); }));
    pane.keys(c.keys);
    EXPECT_TRUE(pane.wait_for(c.reached));
    pane.tmux(c.close);

    const std::optional<int> status = kuku->wait(std::chrono::seconds(5));
    if (!status) {  // still running: the child ends it as it goes
      ADD_FAILURE() << "kuku still runs after the terminal was closed";
      continue;
    }
    EXPECT_EQ(*status, 129);
    EXPECT_EQ(test::read_file(dir + "/stderr"), "");
    EXPECT_EQ(processes_in_session(kuku->pid()), 0);
    const std::vector<record::Session> kept =
        record_sqlite::SqliteStore(dir + "/.local/share/kuku/record.sqlite3").sessions();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.back().ending, c.kept_as);
  }
}

// As when a terminal window is closed: the terminal is kuku's controlling
// one, so the hang-up signal comes with the end of its input. A shell that
// outlives the terminal notes how kuku ended.
TEST(TerminalRobustnessClosed, EndsAtOnceWhenItsControllingTerminalIsClosed) {
  const e2e::TempDir temp;
  const std::string& dir = temp.path();
  {
    TmuxPane pane(80, 25,
                  "sh -c " + e2e::shell_quote("trap : HUP; " + std::string(KUKU_BINARY) + " 2>" + dir +
                                              "/stderr; echo $? >" + dir + "/status"));
    ASSERT_TRUE(pane.wait_for([](const Grid& g) { return e2e::open_question(g).has_value(); }));
    pane.tmux("kill-pane -t kuku");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (test::read_file(dir + "/status").empty() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_EQ(test::read_file(dir + "/status"), "129\n") << "kuku did not end after its terminal was closed";
  EXPECT_EQ(test::read_file(dir + "/stderr"), "");
}

}  // namespace
