// The rows of numbers the page's script keeps as IndexedDB's objects: each
// field where the layout it is given says, back as it went, and a row that
// IndexedDB may hold but the program cannot take refused whole.
#include "record_indexeddb/rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using record::Answer;
using record::Ending;
using record::FrontEnd;
using record::Moment;
using record::Session;
using record_indexeddb::ANSWER_ROW;
using record_indexeddb::SESSION_ROW;

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// An answer of the page's, answered at 2026-12-31T00:30:20.123Z.
Answer page_answer(int left, int right, int answer, std::uint32_t ms, Moment session_started) {
  Answer a;
  a.answered_at = {1798677020123, 540};
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.answer = static_cast<std::uint16_t>(answer);
  a.correct = left * right == answer;
  a.ms = ms;
  a.session_started = session_started;
  a.front_end = FrontEnd::Page;
  return a;
}

// The layout's lines, each a list of words.
std::vector<std::vector<std::string>> layout_lines() {
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(record_indexeddb::layout());
  for (std::string line; std::getline(text, line);) {
    std::istringstream words(line);
    lines.emplace_back();
    for (std::string w; words >> w;) lines.back().push_back(w);
  }
  return lines;
}

// A row as the page's script makes it from an object: each field where the
// layout puts it, a name by its place among the layout's names.
template <std::size_t WIDTH>
std::array<double, WIDTH> row_by_layout(const std::vector<std::string>& fields,
                                        const std::map<std::string, std::vector<double>>& values) {
  std::array<double, WIDTH> row{};
  std::size_t at = 0;
  for (const std::string& f : fields) {
    const std::string name = f.substr(0, f.find(':'));
    const std::vector<double>& v = values.at(name);
    for (const double x : v) row.at(at++) = x;
  }
  EXPECT_EQ(at, WIDTH);
  return row;
}

double place_of(const std::vector<std::string>& names, const std::string& name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<double>(i);
  }
  ADD_FAILURE() << name << " is not among the names";
  return -1;
}

TEST(Rows, TheLayoutNamesTheRecordsFieldsAndNames) {
  const auto lines = layout_lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"answered_at:moment", "left", "right", "answer", "correct:flag", "ms",
                                                "session_started:moment", "front_end:front_end"}));
  EXPECT_EQ(lines[1], (std::vector<std::string>{"started:moment", "ended:moment?", "front_end:front_end",
                                                "ending:ending", "correct", "wrong", "score"}));
  EXPECT_EQ(lines[2], (std::vector<std::string>{"terminal", "window", "page"}));
  EXPECT_EQ(lines[3], (std::vector<std::string>{"unfinished", "confirmed", "interrupted", "signal", "closed",
                                                "page-closed"}));
}

// The script builds its objects and rows by the layout alone: a row built
// so is the value, and the program's row of a value is the same row.
TEST(Rows, EachFieldIsWhereTheLayoutSays) {
  const auto lines = layout_lines();
  ASSERT_EQ(lines.size(), 4u);
  const Answer a = page_answer(3, 4, 21, 4294967295u, {1798677017000, -330});
  const auto answer_row = row_by_layout<ANSWER_ROW>(
      lines[0], {{"answered_at", {1798677020123, 540}}, {"left", {3}}, {"right", {4}}, {"answer", {21}},
                 {"correct", {0}}, {"ms", {4294967295.0}}, {"session_started", {1798677017000, -330}},
                 {"front_end", {place_of(lines[2], "page")}}});
  EXPECT_EQ(record_indexeddb::answer_of_row(answer_row), a);
  std::vector<double> made;
  record_indexeddb::append_row(a, made);
  EXPECT_EQ(made, std::vector<double>(answer_row.begin(), answer_row.end()));

  for (const bool ended : {true, false}) {
    Session s;
    s.started = {1798677017000, 540};
    if (ended) s.ended = Moment{1798677099000, 600};
    s.front_end = FrontEnd::Window;
    s.ending = ended ? Ending::PageClosed : Ending::Unfinished;
    s.correct = 65535;
    s.wrong = 2;
    s.score = 99;
    const auto session_row = row_by_layout<SESSION_ROW>(
        lines[1], {{"started", {1798677017000, 540}},
                   {"ended", ended ? std::vector<double>{1798677099000, 600} : std::vector<double>{NONE, NONE}},
                   {"front_end", {place_of(lines[2], "window")}},
                   {"ending", {place_of(lines[3], ended ? "page-closed" : "unfinished")}},
                   {"correct", {65535}}, {"wrong", {2}}, {"score", {99}}});
    EXPECT_EQ(record_indexeddb::session_of_row(session_row), s) << ended;
    made.clear();
    record_indexeddb::append_row(s, made);
    ASSERT_EQ(made.size(), SESSION_ROW);
    for (std::size_t i = 0; i < SESSION_ROW; ++i) {
      EXPECT_TRUE(made[i] == session_row[i] || (std::isnan(made[i]) && std::isnan(session_row[i]))) << i;
    }
  }
}

// Whatever IndexedDB holds (another build's objects, a field gone, one
// changed by hand): a row with any field the program cannot take is none.
TEST(Rows, ARowThatIsNoValueIsRefusedWhole) {
  const Answer a = page_answer(9, 9, 81, 1200, {1798677017000, 540});
  std::vector<double> good;
  record_indexeddb::append_row(a, good);
  ASSERT_EQ(good.size(), ANSWER_ROW);
  ASSERT_EQ(record_indexeddb::answer_of_row(std::span<const double, ANSWER_ROW>(good.data(), ANSWER_ROW)), a);
  struct Case {
    const char* what;
    std::size_t field;
    double value;
  };
  const Case cases[] = {
      {"a field missing", 2, NONE},
      {"a factor of 10", 2, 10},
      {"a factor below 0", 3, -1},
      {"an answer of 100", 4, 100},
      {"a fraction", 4, 8.5},
      {"correct neither 1 nor 0", 5, 2},
      {"ms below 0", 6, -1},
      {"ms beyond 32 bits", 6, 4294967296.0},
      {"a moment beyond a double's whole numbers", 0, 1e17},
      {"an offset of more than 18 hours", 1, 18 * 60 + 1},
      {"an answer's moment missing", 0, NONE},
      {"a front end with no name", 9, 3},
      {"an infinite moment", 7, std::numeric_limits<double>::infinity()},
  };
  for (const Case& c : cases) {
    std::vector<double> row = good;
    row[c.field] = c.value;
    EXPECT_EQ(record_indexeddb::answer_of_row(std::span<const double, ANSWER_ROW>(row.data(), ANSWER_ROW)),
              std::nullopt)
        << c.what;
  }

  Session s;
  s.started = {1798677017000, 540};
  std::vector<double> session;
  record_indexeddb::append_row(s, session);
  ASSERT_EQ(session.size(), SESSION_ROW);
  const Case session_cases[] = {
      {"an ending with no name", 5, 6},
      {"an end half there", 2, 1798677099000},
      {"a count beyond 16 bits", 6, 65536},
      {"a score below 0", 8, -1},
  };
  for (const Case& c : session_cases) {
    std::vector<double> row = session;
    row[c.field] = c.value;
    EXPECT_EQ(record_indexeddb::session_of_row(std::span<const double, SESSION_ROW>(row.data(), SESSION_ROW)),
              std::nullopt)
        << c.what;
  }
}

}  // namespace
