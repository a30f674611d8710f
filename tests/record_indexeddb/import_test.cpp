// What an import adds to the page's record: the programs' rule, so that a
// record carried between the page and the programs never doubles.
#include "record_indexeddb/import.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using record::Answer;
using record::Ending;
using record::FrontEnd;
using record::Moment;
using record::Session;
using record_indexeddb::additions_of;

constexpr std::int64_t START_MS = 1798677017000;  // 2026-12-31T00:30:17Z

// An answer to left x right, `after_ms` into the session started `session_ms`
// after START_MS.
Answer answer(int left, int right, bool correct, std::int64_t after_ms, std::int64_t session_ms = 0,
              FrontEnd f = FrontEnd::Page) {
  Answer a;
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.correct = correct;
  a.answer = static_cast<std::uint16_t>(correct ? left * right : left * right + 1);
  a.ms = 900;
  a.session_started = Moment{START_MS + session_ms, 540};
  a.answered_at = Moment{START_MS + session_ms + after_ms, 540};
  a.front_end = f;
  return a;
}

// As a CSV brings it back: its moments to the second.
Answer to_the_second(Answer a) {
  for (Moment* m : {&a.answered_at, &a.session_started}) m->unix_ms -= m->unix_ms % 1000;
  return a;
}

TEST(Import, IntoAnEmptyRecordEveryAnswerJoinsANewSessionOfItsStart) {
  const std::vector<Answer> file = {answer(3, 4, false, 2000), answer(3, 4, true, 4000), answer(6, 7, true, 1000, 60000),
                                    answer(2, 2, true, 1500, 0, FrontEnd::Terminal)};
  const auto added = additions_of({}, {}, file);
  EXPECT_EQ(added.answers, file);
  EXPECT_EQ(added.already_kept, 0u);
  ASSERT_EQ(added.sessions.size(), 3u);
  const Session& first = added.sessions[0];
  EXPECT_EQ(first.started, file[0].session_started);
  EXPECT_EQ(first.front_end, FrontEnd::Page);
  EXPECT_EQ(first.ending, Ending::Unfinished);
  EXPECT_FALSE(first.ended.has_value());
  EXPECT_EQ(first.correct, 1);
  EXPECT_EQ(first.wrong, 1);
  EXPECT_EQ(first.score, 50);
  EXPECT_EQ(added.sessions[1].started, file[2].session_started);
  EXPECT_EQ(added.sessions[1].score, 100);
  EXPECT_EQ(added.sessions[2].front_end, FrontEnd::Terminal) << "the same second, another front end";
}

// The page's own answers to the millisecond, back from its CSV to the
// second, or a file read in before: nothing is added twice; two alike in a
// file are two, as many added as are not kept.
TEST(Import, AnAnswerKeptAlreadyIsNotKeptAgain) {
  const std::vector<Answer> kept = {answer(3, 4, false, 2123), answer(3, 4, true, 4456), answer(5, 5, true, 7001)};
  std::vector<Session> sessions(1);
  sessions[0].started = kept[0].session_started;
  sessions[0].front_end = FrontEnd::Page;
  sessions[0].ending = Ending::Confirmed;
  sessions[0].correct = 2;
  sessions[0].wrong = 1;
  sessions[0].score = 66;

  std::vector<Answer> exported;
  for (const Answer& a : kept) exported.push_back(to_the_second(a));
  auto added = additions_of(kept, sessions, exported);
  EXPECT_TRUE(added.answers.empty());
  EXPECT_TRUE(added.sessions.empty()) << "no session changes";
  EXPECT_EQ(added.already_kept, 3u);

  // Twice the same answer in the same second: one kept, one new.
  const std::vector<Answer> twice = {to_the_second(kept[2]), to_the_second(kept[2])};
  added = additions_of(kept, sessions, twice);
  EXPECT_EQ(added.already_kept, 1u);
  ASSERT_EQ(added.answers.size(), 1u);
  EXPECT_EQ(added.answers[0].answered_at, twice[1].answered_at);

  // Another answer typed in that second, or another question: new.
  Answer other_answer = to_the_second(kept[0]);
  other_answer.answer = 11;
  Answer other_question = to_the_second(kept[1]);
  other_question.right = 3;
  added = additions_of(kept, sessions, std::vector{other_answer, other_question});
  EXPECT_EQ(added.answers.size(), 2u);
  EXPECT_EQ(added.already_kept, 0u);
}

// An answer from a file joins the session kept that started in its second,
// with that session's own start, and counts in it; the session keeps how it
// ended.
TEST(Import, AnAnswerJoinsTheSessionKeptThatStartedInItsSecond) {
  const std::vector<Answer> kept = {answer(3, 4, true, 2123, 456)};
  std::vector<Session> sessions(2);
  sessions[0].started = kept[0].session_started;
  sessions[0].front_end = FrontEnd::Page;
  sessions[0].ending = Ending::PageClosed;
  sessions[0].ended = Moment{START_MS + 30000, 540};
  sessions[0].correct = 1;
  sessions[0].score = 100;
  sessions[1] = sessions[0];
  sessions[1].front_end = FrontEnd::Window;

  const Answer from_file = to_the_second(answer(8, 8, false, 9000, 456));
  const auto added = additions_of(kept, sessions, std::vector{from_file});
  ASSERT_EQ(added.answers.size(), 1u);
  EXPECT_EQ(added.answers[0].session_started, sessions[0].started) << "the kept session's start, to the millisecond";
  EXPECT_EQ(added.answers[0].answered_at, from_file.answered_at);
  ASSERT_EQ(added.sessions.size(), 1u);
  Session expected = sessions[0];
  expected.wrong = 1;
  expected.score = 50;
  EXPECT_EQ(added.sessions[0], expected);
}

}  // namespace
