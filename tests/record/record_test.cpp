// The record of drills: the table of facts from the answers, and the keeper
// that writes each answer as the drill judges it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "drill/program.h"
#include "record/facts.h"
#include "record/keeper.h"
#include "support/machine_rig.h"

namespace {

using record::Answer;
using record::FactState;
using record::FrontEnd;
using record::Moment;

// --- the table of facts ---------------------------------------------------

// An answer to left x right in the session started at `session` (seconds).
Answer answer(int left, int right, bool correct, int session = 1, FrontEnd f = FrontEnd::Terminal) {
  Answer a;
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.correct = correct;
  a.answer = static_cast<std::uint16_t>(correct ? left * right : left * right + 1);
  a.session_started = Moment{session * 1000LL, 540};
  a.front_end = f;
  return a;
}

TEST(FactTable, EachFactIsHowItsLastAskingWent) {
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    FactState three_by_four;
  };
  const Case cases[] = {
      {"never asked", {answer(4, 3, true)}, FactState::NeverAsked},
      {"right at once", {answer(3, 4, true)}, FactState::RightFirstTime},
      {"wrong, then right", {answer(3, 4, false), answer(3, 4, true)}, FactState::RightAfterRetry},
      {"wrong three times, then right", {answer(3, 4, false), answer(3, 4, false), answer(3, 4, false), answer(3, 4, true)},
       FactState::RightAfterRetry},
      {"wrong, and the drill moved on", {answer(3, 4, false), answer(2, 5, true)}, FactState::Missed},
      {"wrong, and the drill ended", {answer(3, 4, false)}, FactState::Missed},
      {"missed once, right at once the next time", {answer(3, 4, false), answer(2, 5, true), answer(3, 4, true)},
       FactState::RightFirstTime},
      {"right at once before, missed the last time", {answer(3, 4, true), answer(2, 5, true), answer(3, 4, false)},
       FactState::Missed},
      {"wrong in one session, right at once in the next", {answer(3, 4, false, 1), answer(3, 4, true, 2)},
       FactState::RightFirstTime},
      // Two drills at once, their answers mixed: each asking is its own.
      {"retried in one drill while another answered",
       {answer(3, 4, false, 1), answer(6, 6, true, 1, FrontEnd::Window), answer(3, 4, true, 1)},
       FactState::RightAfterRetry},
      {"wrong in the window, right at once in the terminal",
       {answer(3, 4, false, 1, FrontEnd::Window), answer(3, 4, true, 1, FrontEnd::Terminal)}, FactState::RightFirstTime},
  };
  for (const Case& c : cases) {
    const record::FactTable t = record::fact_table(c.answers);
    EXPECT_EQ(t[3][4], c.three_by_four) << c.what;
    EXPECT_EQ(t[4][4], FactState::NeverAsked) << c.what;
  }
  // Left and right are not the same fact: 4 x 3 is its own cell.
  const record::FactTable t = record::fact_table(std::vector{answer(4, 3, true)});
  EXPECT_EQ(t[4][3], FactState::RightFirstTime);
  EXPECT_EQ(t[3][4], FactState::NeverAsked);
}

// --- the keeper -----------------------------------------------------------

// A store in memory that can be told to fail from some write on.
class MemoryStore : public record::Store {
 public:
  std::vector<record::Session> started, ended;
  std::vector<std::pair<Answer, record::Session>> added;
  int fail_from = -1;  // the write (0 the session's start) that fails, and every one after
  void start_session(const record::Session& s) override {
    write();
    started.push_back(s);
  }
  void add_answer(const Answer& a, const record::Session& s) override {
    write();
    added.emplace_back(a, s);
  }
  void end_session(const record::Session& s) override {
    write();
    ended.push_back(s);
  }
  std::vector<Answer> answers() override {
    std::vector<Answer> out;
    for (const auto& [a, s] : added) out.push_back(a);
    return out;
  }
  std::vector<record::Session> sessions() override { return ended; }
  int writes = 0;

 private:
  void write() {
    if (fail_from >= 0 && writes++ >= fail_from) throw record::StoreError("the disk is full");
  }
};

// The scripted host's steady clock; the wall clock starts at 2026-12-31
// 09:30:17 in Tokyo and keeps pace with it.
class HostClock : public record::Clock {
 public:
  explicit HostClock(pc98::Host& h) : host_(h) {}
  static constexpr std::int64_t START_MS = 1798677017000;  // 2026-12-31T00:30:17Z
  Moment now() override { return {START_MS + static_cast<std::int64_t>(steady_ms()), 540}; }
  std::uint64_t steady_ms() override { return host_.monotonic_ns() / 1'000'000; }

 private:
  pc98::Host& host_;
};

const pc98::KeyCode ENTER = console::KEY_ENTER, SPACE = pc98::key_for_ascii(' ');
pc98::KeyCode digit(int d) { return console::KEY_MAIN_DIGITS[static_cast<std::size_t>(d)]; }

// Started at 09:30:17 the first question is 3 x 4: 21 (wrong), then 12; then
// F1 and Y, and a key at the score.
void script(host::ScriptedHost& h) {
  h.set_time_of_day({9, 30, 17});
  h.add_keys({digit(2), digit(1), ENTER, digit(1), digit(2), ENTER, SPACE, console::KEY_F1, console::KEY_SMALL_Y, SPACE});
}

// Every key comes 250 ms after the wait for it begins.
struct Keeping : ::testing::Test {
  test::Rig rig;
  MemoryStore store;
  HostClock clock{rig.host};
  // The answers kept at each key wait.
  std::vector<std::size_t> kept_at_wait;
  void SetUp() override {
    script(rig.host);
    rig.host.set_key_delay_ms(250);
    rig.host.on_key_wait([this](const pc98::Screen&, std::size_t) { kept_at_wait.push_back(store.added.size()); });
  }
};

TEST_F(Keeping, EachAnswerIsKeptAsItIsJudgedBeforeTheNextKeyIsRead) {
  record::Keeper keeper(&store, clock, FrontEnd::Window);
  const drill::Tally t = drill::run_program(rig.m, &keeper);
  EXPECT_EQ(t.correct, 1);
  EXPECT_EQ(t.wrong, 1);
  ASSERT_EQ(store.added.size(), 2u);
  const Answer& wrong = store.added[0].first;
  const Answer& right = store.added[1].first;
  EXPECT_EQ(wrong.left, 3);
  EXPECT_EQ(wrong.right, 4);
  EXPECT_EQ(wrong.answer, 21);
  EXPECT_FALSE(wrong.correct);
  EXPECT_EQ(right.answer, 12);
  EXPECT_TRUE(right.correct);
  // Three keys 250 ms apart to Enter; the second try's time runs from the
  // question shown again, after the two bells.
  EXPECT_EQ(wrong.ms, 750u);
  EXPECT_EQ(right.ms, 750u);
  EXPECT_EQ(wrong.front_end, FrontEnd::Window);
  EXPECT_EQ(wrong.session_started, store.started.at(0).started);
  EXPECT_GT(right.answered_at.unix_ms, wrong.answered_at.unix_ms);
  EXPECT_EQ(right.answered_at.utc_offset_minutes, 540);
  // The counts and score kept with each answer.
  EXPECT_EQ(store.added[0].second.wrong, 1);
  EXPECT_EQ(store.added[0].second.score, 0);
  EXPECT_EQ(store.added[1].second.correct, 1);
  EXPECT_EQ(store.added[1].second.score, 50);
  // At each wait for a key, every answer judged before it is kept: the
  // waits are 2, 1, 12 digits and Enters, the key after the right answer...
  const std::vector<std::size_t> expected = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
  EXPECT_EQ(kept_at_wait, expected);
  ASSERT_EQ(store.ended.size(), 1u);
  EXPECT_EQ(store.ended[0].ending, record::Ending::Confirmed);
  EXPECT_EQ(store.ended[0].score, 50);
  EXPECT_TRUE(store.ended[0].ended.has_value());
  EXPECT_EQ(keeper.trouble(), "");
  // Once ended it stays so.
  keeper.end(record::Ending::Signal);
  EXPECT_EQ(store.ended.size(), 1u);
}

TEST_F(Keeping, ADrillEndedAnotherWayKeepsTheScoreItWouldHaveShown) {
  record::Keeper keeper(&store, clock, FrontEnd::Terminal);
  drill::Tally t;
  // The script runs out at the key after the right answer: the drill stops there.
  rig.host.on_key_wait([&](const pc98::Screen&, std::size_t read) {
    if (read == 6) throw host::ScriptExhausted(0);
  });
  EXPECT_THROW(t = drill::run_program(rig.m, &keeper), host::ScriptExhausted);
  keeper.end(record::Ending::Interrupted);
  ASSERT_EQ(store.ended.size(), 1u);
  EXPECT_EQ(store.ended[0].ending, record::Ending::Interrupted);
  EXPECT_EQ(store.ended[0].correct, 1);
  EXPECT_EQ(store.ended[0].wrong, 1);
  EXPECT_EQ(store.ended[0].score, 50);
}

// A page left mid-drill ends its session; brought back as it was, the
// drill goes on: the session runs again, with its counts, and ends anew. A
// drill ended with Y stays so, though its page is left and brought back.
TEST(Keeper, ADrillBroughtBackAfterItsEndGoesOnAndEndsAgain) {
  test::Rig rig;
  MemoryStore store;
  HostClock clock(rig.host);
  record::Keeper keeper(&store, clock, FrontEnd::Page);
  keeper.resume();
  EXPECT_EQ(keeper.session().ending, record::Ending::Unfinished) << "running, nothing to bring back";
  keeper.answer_judged(3, 4, 12, true);
  keeper.end(record::Ending::PageClosed);
  ASSERT_EQ(store.ended.size(), 1u);
  EXPECT_EQ(store.ended[0].ending, record::Ending::PageClosed);
  EXPECT_EQ(store.ended[0].score, 100);

  keeper.resume();
  keeper.answer_judged(2, 5, 9, false);
  ASSERT_EQ(store.added.size(), 2u);
  const record::Session& running = store.added[1].second;
  EXPECT_EQ(running.ending, record::Ending::Unfinished);
  EXPECT_FALSE(running.ended.has_value());
  EXPECT_EQ(running.correct, 1);
  EXPECT_EQ(running.wrong, 1);
  EXPECT_EQ(running.started, store.ended[0].started) << "the same session";
  keeper.drill_ended(drill::Tally{1, 1}, 50);
  ASSERT_EQ(store.ended.size(), 2u);
  EXPECT_EQ(store.ended[1].ending, record::Ending::Confirmed);
  EXPECT_EQ(store.ended[1].score, 50);
  EXPECT_TRUE(store.ended[1].ended.has_value());

  // Left at its score, brought back and left again: ended with Y, for good.
  keeper.end(record::Ending::PageClosed);
  keeper.resume();
  EXPECT_EQ(keeper.session().ending, record::Ending::Confirmed);
  keeper.end(record::Ending::PageClosed);
  EXPECT_EQ(store.ended.size(), 2u) << "nothing more written";
  EXPECT_EQ(keeper.session().ending, record::Ending::Confirmed);
}

// Whichever write fails, the drill plays as it does with no record, and the
// keeper says why once; nothing more is asked of the store.
TEST(Keeper, AStoreThatFailsNeverHarmsTheDrill) {
  for (const int fail_from : {0, 1, 2, 3}) {
    test::Rig plain;
    script(plain.host);
    const drill::Tally without = drill::run_program(plain.m);

    test::Rig rig2;
    script(rig2.host);
    MemoryStore failing;
    failing.fail_from = fail_from;
    HostClock c(rig2.host);
    record::Keeper keeper(&failing, c, FrontEnd::Terminal);
    const drill::Tally with = drill::run_program(rig2.m, &keeper);
    EXPECT_EQ(with.correct, without.correct) << fail_from;
    EXPECT_EQ(with.wrong, without.wrong) << fail_from;
    EXPECT_EQ(rig2.host.bell_count(), plain.host.bell_count()) << fail_from;
    EXPECT_EQ(keeper.trouble(), "the disk is full") << fail_from;
    EXPECT_EQ(failing.writes, fail_from + 1) << "no write after the one that failed";
  }
}

TEST(Keeper, WithoutAStoreNothingIsKeptAndItSaysWhy) {
  test::Rig rig;
  HostClock clock(rig.host);
  record::Keeper keeper(nullptr, clock, FrontEnd::Terminal, "the home folder cannot be written");
  keeper.answer_judged(3, 4, 12, true);
  keeper.end(record::Ending::Closed);
  EXPECT_EQ(keeper.trouble(), "the home folder cannot be written");
  EXPECT_EQ(keeper.session().correct, 1);
}

TEST(RecordNames, FrontEndsAndEndingsByTheirNames) {
  for (const FrontEnd f : {FrontEnd::Terminal, FrontEnd::Window, FrontEnd::Page}) {
    EXPECT_EQ(record::front_end_named(record::name_of(f)), f);
  }
  EXPECT_EQ(record::name_of(FrontEnd::Page), "page");
  EXPECT_FALSE(record::front_end_named("Terminal"));
  for (int e = 0; e <= static_cast<int>(record::Ending::PageClosed); ++e) {
    const auto ending = static_cast<record::Ending>(e);
    EXPECT_FALSE(record::name_of(ending).empty());
    EXPECT_EQ(record::ending_named(record::name_of(ending)), ending);
  }
}

}  // namespace
