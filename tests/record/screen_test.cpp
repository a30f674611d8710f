// The record screen: the summary of what is kept (the table of facts, the
// last drills' scores with their dates, the totals) and the screen that
// shows it on the machine and ends at any key.
#include "record/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "pc98/keyboard.h"
#include "support/machine_rig.h"

namespace {

using record::Answer;
using record::FactState;
using record::LocalDate;
using record::Moment;
using record::RecordSummary;
using record::Session;
using record::SessionScore;

constexpr std::int16_t TOKYO = 540;
constexpr std::int64_t MINUTE_MS = 60'000;
constexpr std::int64_t DAY_MS = 24 * 60 * MINUTE_MS;
// 2026-12-31 00:00 in Tokyo.
constexpr std::int64_t NEW_YEARS_EVE_MS = 1'798'642'800'000;

Answer answer(int left, int right, bool correct, Moment at, Moment session) {
  Answer a;
  a.answered_at = at;
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.correct = correct;
  a.answer = static_cast<std::uint16_t>(correct ? left * right : left * right + 1);
  a.session_started = session;
  return a;
}

Session session(Moment started, std::uint16_t correct, std::uint16_t wrong, std::uint16_t score) {
  Session s;
  s.started = started;
  s.ended = Moment{started.unix_ms + 10 * MINUTE_MS, started.utc_offset_minutes};
  s.ending = record::Ending::Confirmed;
  s.correct = correct;
  s.wrong = wrong;
  s.score = score;
  return s;
}

FactState fact(const record::FactTable& t, int left, int right) {
  return t[static_cast<std::size_t>(left)][static_cast<std::size_t>(right)];
}

// --- dates ----------------------------------------------------------------

TEST(LocalDate, IsTheDayOnThePupilsClock) {
  struct Case {
    const char* what;
    Moment at;
    LocalDate date;
  };
  const Case cases[] = {
      {"the first moment", {0, 0}, {1970, 1, 1}},
      {"a millisecond before it", {-1, 0}, {1969, 12, 31}},
      {"midnight in Tokyo, 15:00 UTC", {1'798'729'200'000, TOKYO}, {2027, 1, 1}},
      {"a millisecond before midnight in Tokyo", {1'798'729'199'999, TOKYO}, {2026, 12, 31}},
      {"22:00 in New York, 03:00 UTC the next day", {1'798'772'400'000, -300}, {2026, 12, 31}},
      {"14 hours ahead of UTC", {1'798'759'800'000, 840}, {2027, 1, 1}},
      {"12 hours behind UTC", {1'798'759'800'000, -720}, {2026, 12, 31}},
      {"a leap day", {1'835'438'400'000, 0}, {2028, 2, 29}},
      {"2000 is a leap year", {951'782'400'000, 0}, {2000, 2, 29}},
      {"2100 is not: 23:30 UTC on the 28th is 1 March an hour east", {4'107'540'600'000, 60}, {2100, 3, 1}},
      {"1900 is not: a minute before 1 March UTC", {-2'203'891'200'000, -1}, {1900, 2, 28}},
  };
  for (const Case& c : cases) EXPECT_EQ(record::date_of_day(record::local_day(c.at)), c.date) << c.what;
}

// --- the summary ----------------------------------------------------------

TEST(Summary, OfNothingKeptIsAnEmptyTable) {
  const RecordSummary s = record::summarize({}, {});
  for (const auto& row : s.facts) {
    for (const FactState f : row) EXPECT_EQ(f, FactState::NeverAsked);
  }
  EXPECT_TRUE(s.last_sessions.empty());
  EXPECT_EQ(s.days, 0u);
  EXPECT_EQ(s.sessions, 0u);
  EXPECT_EQ(s.answers, 0u);
}

TEST(Summary, CountsTheLocalDaysOnWhichSomethingWasAnswered) {
  struct Case {
    const char* what;
    std::vector<Moment> answered;
    std::uint64_t days;
  };
  const Moment evening{NEW_YEARS_EVE_MS + 23 * 60 * MINUTE_MS, TOKYO};  // 23:00
  const Case cases[] = {
      {"one answer", {evening}, 1},
      {"two answers an hour apart, across midnight in Tokyo", {evening, {evening.unix_ms + 60 * MINUTE_MS, TOKYO}}, 2},
      {"the same two moments where the clock was UTC: 14:00 and 15:00",
       {{evening.unix_ms, 0}, {evening.unix_ms + 60 * MINUTE_MS, 0}},
       1},
      {"a day practised again after others", {evening, {evening.unix_ms + DAY_MS, TOKYO}, evening}, 2},
      {"three days, the middle one twice",
       {evening,
        {evening.unix_ms + DAY_MS, TOKYO},
        {evening.unix_ms + DAY_MS + 1, TOKYO},
        {evening.unix_ms + 2 * DAY_MS, TOKYO}},
       3},
  };
  for (const Case& c : cases) {
    std::vector<Answer> answers;
    for (const Moment& at : c.answered) answers.push_back(answer(2, 3, true, at, evening));
    const RecordSummary s = record::summarize(answers, {});
    EXPECT_EQ(s.days, c.days) << c.what;
    EXPECT_EQ(s.answers, c.answered.size()) << c.what;
  }
}

TEST(Summary, TakesTheLastDrillsWithAnswersTheNewestLast) {
  std::vector<Session> sessions;
  // Twenty drills, one a day from New Year's Eve, scores 0, 5, 10, ...;
  // between them drills left at once, with nothing answered.
  for (int i = 0; i < 20; ++i) {
    const Moment day{NEW_YEARS_EVE_MS + i * DAY_MS + 16 * 60 * MINUTE_MS, TOKYO};
    sessions.push_back(session(day, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(20 - i),
                               static_cast<std::uint16_t>(5 * i)));
    sessions.push_back(session({day.unix_ms + MINUTE_MS, TOKYO}, 0, 0, 0));
  }
  const RecordSummary s = record::summarize({}, sessions);
  EXPECT_EQ(s.sessions, 20u);
  ASSERT_EQ(s.last_sessions.size(), record::SHOWN_SESSIONS);
  // The last sixteen: from the fifth day (4 January) to the twentieth (19 January).
  EXPECT_EQ(s.last_sessions.front(), (SessionScore{{2027, 1, 4}, 20}));
  EXPECT_EQ(s.last_sessions.back(), (SessionScore{{2027, 1, 19}, 95}));
  for (std::size_t i = 1; i < s.last_sessions.size(); ++i) {
    EXPECT_EQ(s.last_sessions[i].score, s.last_sessions[i - 1].score + 5) << i;
  }

  // Fewer drills than bars: every one, the one with a wrong answer only too.
  const std::vector<Session> few = {session({NEW_YEARS_EVE_MS, TOKYO}, 3, 1, 75),
                                    session({NEW_YEARS_EVE_MS + MINUTE_MS, TOKYO}, 0, 0, 0),
                                    session({NEW_YEARS_EVE_MS + DAY_MS, TOKYO}, 0, 1, 0)};
  const RecordSummary f = record::summarize({}, few);
  EXPECT_EQ(f.sessions, 2u);
  EXPECT_EQ(f.last_sessions, (std::vector<SessionScore>{{{2026, 12, 31}, 75}, {{2027, 1, 1}, 0}}));
}

// A record as large as years of practice: 2,500 drills of 100 answers over
// 125 days. Every drill but the last asks 0 x 0 to 9 x 7 right at once and
// 9 x 8 wrong, then right; 9 x 9 never. The last answers 0 x 0 to 3 x 9
// right at once, 4 x 0 to 5 x 9 wrong, then right, and 6 x 0 to 7 x 9 wrong
// only. Empty drills come between.
struct LargeRecord {
  std::vector<Answer> answers;
  std::vector<Session> sessions;
  static constexpr int DRILLS = 2'500, PER_DAY = 20;
  // 2026-01-01 00:00 in Tokyo.
  static constexpr std::int64_t FIRST_DAY_MS = 1'767'193'200'000;

  LargeRecord() {
    answers.reserve(250'000);
    for (int d = 0; d < DRILLS; ++d) {
      const Moment started{FIRST_DAY_MS + (d / PER_DAY) * DAY_MS + (9 * 60 + 30 * (d % PER_DAY)) * MINUTE_MS, TOKYO};
      std::int64_t now = started.unix_ms;
      std::uint16_t correct = 0, wrong = 0;
      const auto add = [&](int fact, bool right) {
        now += 5'000;
        answers.push_back(answer(fact / 10, fact % 10, right, {now, TOKYO}, started));
        ++(right ? correct : wrong);
      };
      if (d < DRILLS - 1) {
        for (int f = 0; f < 98; ++f) add(f, true);
        add(98, false);
        add(98, true);
      } else {
        for (int f = 0; f < 40; ++f) add(f, true);
        for (int f = 40; f < 60; ++f) {
          add(f, false);
          add(f, true);
        }
        for (int f = 60; f < 80; ++f) add(f, false);
      }
      sessions.push_back(
          session(started, correct, wrong, static_cast<std::uint16_t>(100 * correct / (correct + wrong))));
      if (d % 500 == 499) sessions.push_back(session({now + MINUTE_MS, TOKYO}, 0, 0, 0));
    }
  }

  static FactState expected(int fact) {
    if (fact == 99) return FactState::NeverAsked;
    if (fact == 98 || (fact >= 40 && fact < 60)) return FactState::RightAfterRetry;
    if (fact >= 60 && fact < 80) return FactState::Missed;
    return FactState::RightFirstTime;
  }
};

TEST(Summary, OfAQuarterOfAMillionAnswers) {
  const LargeRecord r;
  ASSERT_EQ(r.answers.size(), 250'000u);
  const RecordSummary s = record::summarize(r.answers, r.sessions);
  for (int f = 0; f < 100; ++f) EXPECT_EQ(fact(s.facts, f / 10, f % 10), LargeRecord::expected(f)) << f;
  EXPECT_EQ(s.answers, 250'000u);
  EXPECT_EQ(s.sessions, 2'500u);
  EXPECT_EQ(s.days, 125u);
  // The last day, 5 May: fifteen drills of 99 and the last of 60.
  std::vector<SessionScore> last(record::SHOWN_SESSIONS - 1, SessionScore{{2026, 5, 5}, 99});
  last.push_back(SessionScore{{2026, 5, 5}, 60});
  EXPECT_EQ(s.last_sessions, last);
}

// --- the screen -------------------------------------------------------------

// The screen as the record screen showed it while it waited for its key.
std::unique_ptr<pc98::Screen> shown(const RecordSummary& s) {
  test::Rig rig;
  rig.host.add_key(pc98::key_for_ascii(' '));
  auto screen = std::make_unique<pc98::Screen>();
  rig.host.on_key_wait([&](const pc98::Screen& at, std::size_t) { *screen = at; });
  record::show_record(rig.m, s);
  return screen;
}

const char* const WIDE_DIGITS[10] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};

// Where the factors' labels stand: the row with the ten full-width digits
// from left to right, each one's column; the column with them from top to
// bottom, each one's row.
struct Labels {
  std::array<int, 10> right_column{}, left_row{};
  // The column of the mark of left x right, and its row.
  int column(int right) const { return right_column[static_cast<std::size_t>(right)]; }
  int row(int left) const { return left_row[static_cast<std::size_t>(left)]; }
};
std::optional<Labels> labels(const pc98::Screen& s) {
  Labels found;
  const auto digits_along = [&](bool across, int line, std::array<int, 10>& at) {
    int next = 0;
    for (int i = 1; i <= (across ? pc98::TEXT_COLUMNS : pc98::TEXT_ROWS) && next < 10; ++i) {
      if (test::text_at(s, across ? i : line, across ? line : i, 1) == WIDE_DIGITS[next]) {
        at[static_cast<std::size_t>(next++)] = i;
      }
    }
    return next == 10;
  };
  bool across = false, down = false;
  for (int row = 1; row <= pc98::TEXT_ROWS && !across; ++row) across = digits_along(true, row, found.right_column);
  for (int column = 1; column <= pc98::TEXT_COLUMNS && !down; ++column)
    down = digits_along(false, column, found.left_row);
  if (!across || !down) return std::nullopt;
  return found;
}

// How a cell shows a state: its mark, the colour of the box around it (none
// for a fact never asked: black beneath, in the table and in the legend) and
// of the mark's ink.
struct Look {
  FactState state;
  const char* mark;
  const char* words;
  std::optional<int> box;
  int ink;
};
constexpr int BLACK = 0, GREEN = 2, CYAN = 3, RED = 4, YELLOW = 6, WHITE = 7;
const Look LOOKS[] = {
    {FactState::RightFirstTime, "〇", "すぐ せいかい", GREEN, BLACK},
    {FactState::RightAfterRetry, "ｏ", "やりなおして せいかい", YELLOW, BLACK},
    {FactState::Missed, "Ｘ", "まちがい", RED, WHITE},
    {FactState::NeverAsked, "・", "まだ", std::nullopt, WHITE},
};
const Look& look_of(FactState f) {
  for (const Look& l : LOOKS) {
    if (l.state == f) return l;
  }
  throw std::logic_error("no look");
}

// The mark at (column, row), the left of its two cells, shows `look`: the
// mark itself, the box's colour on both sides of it and under it, the ink in
// its strokes. A boxed mark is reverse video in the box's colour, so that
// the strokes are the graphics beneath; a plain one is written in its ink.
void expect_look(const pc98::Screen& s, int column, int row, const Look& look, const std::string& where) {
  EXPECT_EQ(test::text_at(s, column, row, 2), look.mark) << where;
  EXPECT_EQ(s.cell(column - 1, row - 1).part, pc98::CellPart::Lead) << where;
  const std::uint8_t attr = test::attr_at(s, column, row);
  const int y = (row - 1) * pc98::CELL_HEIGHT + pc98::CELL_HEIGHT / 2;
  const auto pixel = [&](int cell_column) { return s.pixel((cell_column - 1) * pc98::CELL_WIDTH + 4, y); };
  if (look.box) {
    EXPECT_NE(attr & pc98::ATTR_REVERSE, 0) << where;
    EXPECT_EQ(pc98::attribute_colour(attr), *look.box) << where;
    EXPECT_EQ(pixel(column - 1), *look.box) << where;
    EXPECT_EQ(pixel(column + 2), *look.box) << where;
    EXPECT_EQ(pixel(column), look.ink) << where;
    EXPECT_EQ(pixel(column + 1), look.ink) << where;
  } else {
    EXPECT_EQ(attr & pc98::ATTR_REVERSE, 0) << where;
    EXPECT_EQ(pc98::attribute_colour(attr), look.ink) << where;
    for (int c = column - 1; c <= column + 2; ++c) EXPECT_EQ(pixel(c), BLACK) << where;
  }
}

TEST(RecordScreen, ShowsEachFactInTheCellOfItsFactorsInTheLookOfItsState) {
  RecordSummary s;
  // Every state, and 3 x 4 apart from 4 x 3; the rest never asked.
  s.facts[3][4] = FactState::RightFirstTime;
  s.facts[4][3] = FactState::RightAfterRetry;
  s.facts[9][0] = FactState::Missed;
  s.facts[0][9] = FactState::RightFirstTime;
  s.facts[7][7] = FactState::Missed;
  s.facts[9][9] = FactState::RightAfterRetry;
  s.facts[5].fill(FactState::RightFirstTime);
  const auto screen = shown(s);
  const std::optional<Labels> at = labels(*screen);
  ASSERT_TRUE(at) << "the factors' labels";
  for (int left = 0; left < 10; ++left) {
    for (int right = 0; right < 10; ++right) {
      expect_look(*screen, at->column(right), at->row(left), look_of(fact(s.facts, left, right)),
                  std::to_string(left) + " x " + std::to_string(right));
    }
  }
  // The table reads left factor down the side, right factor along the top,
  // both in order, on rows and in columns of their own.
  for (int k = 1; k < 10; ++k) {
    EXPECT_GT(at->column(k), at->column(k - 1) + 2);
    EXPECT_GT(at->row(k), at->row(k - 1));
  }
}

// The legend: each state's words, with its mark in its look just before them.
TEST(RecordScreen, TheLegendShowsEachStatesMarkAndLookBesideItsWords) {
  RecordSummary kept;  // something kept, so that no other line begins with "まだ"
  kept.answers = 1;
  const auto screen = shown(kept);
  for (const Look& look : LOOKS) {
    int found = 0;
    for (int row = 1; row <= pc98::TEXT_ROWS; ++row) {
      for (int column = 2; column <= pc98::TEXT_COLUMNS; ++column) {
        if (!test::text_at(*screen, column, row, pc98::TEXT_COLUMNS).starts_with(look.words) ||
            test::text_at(*screen, column - 1, row, 1) != " ") {
          continue;
        }
        ++found;
        // The mark: the nearest character to the left, the left of its two cells.
        int mark = column - 1;
        while (mark > 1 && test::text_at(*screen, mark, row, 1) == " ") --mark;
        if (screen->cell(mark - 1, row - 1).part == pc98::CellPart::Trail) --mark;
        expect_look(*screen, mark, row, look, std::string("the legend of ") + look.words);
      }
    }
    EXPECT_EQ(found, 1) << look.words;
  }
}

// The side's line at `row` from the side's column, its blanks dropped at the end.
std::string side_line(const pc98::Screen& s, int row) {
  std::string line = test::text_at(s, record::SIDE_COLUMN, row, pc98::TEXT_COLUMNS - record::SIDE_COLUMN + 1);
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// The column, from 1, of the last character in `row`.
int last_filled_column(const pc98::Screen& s, int row) {
  int last = 0;
  for (int column = 1; column <= pc98::TEXT_COLUMNS; ++column) {
    if (test::text_at(s, column, row, 1) != " ") last = column;
  }
  return last;
}

// Each word, then blanks, then the number, its last digit where the bars'
// scores end.
TEST(RecordScreen, ShowsTheTotalsWithTheirWords) {
  RecordSummary s;
  s.days = 3;
  s.sessions = 12;
  s.answers = 250'000;
  s.last_sessions = {{{2026, 12, 31}, 100}};
  const auto screen = shown(s);
  const std::pair<std::string, std::string> totals[] = {
      {"れんしゅうした 日", "3"}, {"やった かいすう", "12"}, {"こたえた かず", "250000"}};
  for (int i = 0; i < 3; ++i) {
    const int row = record::TOTALS_ROW + i;
    const std::string line = side_line(*screen, row);
    const auto& [words, number] = totals[i];
    EXPECT_TRUE(line.starts_with(words + " ")) << line;
    EXPECT_TRUE(line.ends_with(" " + number)) << line;
    EXPECT_EQ(last_filled_column(*screen, row), last_filled_column(*screen, record::FIRST_BAR_ROW)) << line;
  }
}

// The pixels of the bar colour along the middle of the bar in `row`.
int bar_pixels(const pc98::Screen& s, int row, int* first_x = nullptr) {
  const int y = (row - 1) * pc98::CELL_HEIGHT + 6;
  int n = 0;
  for (int x = 0; x < pc98::GRAPHICS_WIDTH; ++x) {
    if (s.pixel(x, y) != CYAN) continue;
    if (n++ == 0 && first_x != nullptr) *first_x = x;
  }
  return n;
}

TEST(RecordScreen, ShowsEachDrillAsABarOfItsScoreWithItsDate) {
  RecordSummary s;
  s.last_sessions = {{{2026, 12, 30}, 100},
                     {{2026, 12, 31}, 50},
                     {{2027, 1, 1}, 0},
                     {{2027, 1, 5}, 75},
                     {{2027, 2, 10}, 250}};  // a score no drill gives, from a damaged store
  s.sessions = 5;
  const auto screen = shown(s);
  struct Row {
    const char* date;
    const char* score;
  };
  const Row rows[] = {{"12/30", "100"}, {"12/31", "50"}, {" 1/1", "0"}, {" 1/5", "75"}, {" 2/10", "250"}};
  std::array<int, 5> width{}, start{};
  for (int i = 0; i < 5; ++i) {
    const int row = record::FIRST_BAR_ROW + i;
    const std::string line = side_line(*screen, row);
    EXPECT_TRUE(line.starts_with(std::string(rows[i].date) + " ")) << line;
    EXPECT_TRUE(line.ends_with(std::string(" ") + rows[i].score)) << line;
    EXPECT_EQ(last_filled_column(*screen, row), last_filled_column(*screen, record::FIRST_BAR_ROW)) << line;
    width[static_cast<std::size_t>(i)] = bar_pixels(*screen, row, &start[static_cast<std::size_t>(i)]);
  }
  EXPECT_GE(width[0], 100) << "a full bar is long enough to compare by eye";
  EXPECT_EQ(width[1] * 2, width[0]);
  EXPECT_EQ(width[2], 0);
  EXPECT_EQ(width[3] * 4, width[0] * 3);
  EXPECT_EQ(width[4], width[0]) << "no bar runs past a full one";
  EXPECT_EQ(start[1], start[0]);
  EXPECT_EQ(start[3], start[0]);
  // The bars begin after the dates and end before the scores.
  EXPECT_GT(start[0], (record::SIDE_COLUMN + 5 - 1) * pc98::CELL_WIDTH);
  EXPECT_LT(start[0] + width[0], (pc98::TEXT_COLUMNS - 3) * pc98::CELL_WIDTH);
  // No bar where there is no drill.
  EXPECT_EQ(bar_pixels(*screen, record::FIRST_BAR_ROW + 5), 0);
  EXPECT_EQ(side_line(*screen, record::FIRST_BAR_ROW + 5), "");
}

TEST(RecordScreen, OfNothingKeptShowsEveryFactNeverAskedAndSaysSo) {
  const auto screen = shown(record::summarize({}, {}));
  const std::optional<Labels> at = labels(*screen);
  ASSERT_TRUE(at);
  for (int left = 0; left < 10; ++left) {
    for (int right = 0; right < 10; ++right) {
      expect_look(*screen, at->column(right), at->row(left), look_of(FactState::NeverAsked),
                  std::to_string(left) + " x " + std::to_string(right));
    }
  }
  EXPECT_EQ(side_line(*screen, record::FIRST_BAR_ROW), "まだ きろくは ありません");
  for (int row = 1; row <= pc98::TEXT_ROWS; ++row) EXPECT_EQ(bar_pixels(*screen, row), 0) << row;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(side_line(*screen, record::TOTALS_ROW + i).back(), '0');

  // Answers kept without their drills are something kept: no such line.
  RecordSummary answers_only;
  answers_only.answers = 1;
  answers_only.days = 1;
  EXPECT_EQ(side_line(*shown(answers_only), record::FIRST_BAR_ROW), "");
}

TEST(RecordScreen, HasATitleAndSaysThatAKeyEndsIt) {
  const auto screen = shown(record::summarize({}, {}));
  const std::string title = test::text_at(*screen, 1, 1, pc98::TEXT_COLUMNS);
  EXPECT_NE(title.find("九九の きろく"), std::string::npos) << title;
  EXPECT_NE(title.find("キーを おすと おわります"), std::string::npos) << title;
  EXPECT_FALSE(screen->cursor_visible);
  EXPECT_FALSE(screen->function_keys_shown);
  EXPECT_TRUE(screen->graphics_display);
}

TEST(RecordScreen, AnyKeyEndsItWithoutABellAndClearsTheScreen) {
  const pc98::KeyCode keys[] = {console::KEY_F1,
                                pc98::KEY_ESC,
                                pc98::KEY_ENTER,
                                pc98::KEY_BACKSPACE,
                                pc98::key_for_ascii(' '),
                                pc98::key_for_ascii('a'),
                                pc98::key_for_ascii('N'),
                                console::KEY_MAIN_DIGITS[5],
                                console::KEY_PAD_DIGITS[3],
                                pc98::make_key(pc98::scan::UP, 0),
                                pc98::KEY_UNKNOWN};
  const pc98::Screen cleared = [] {
    pc98::Screen s;
    s.clear_text();
    s.clear_graphics();
    return s;
  }();
  for (const pc98::KeyCode key : keys) {
    test::Rig rig;
    rig.host.add_key(key);
    std::string title_at_wait;
    rig.host.on_key_wait([&](const pc98::Screen& s, std::size_t) { title_at_wait = test::text_at(s, 2, 1, 13); });
    record::show_record(rig.m, record::summarize({}, {}));
    EXPECT_EQ(title_at_wait, "九九の きろく") << std::hex << key;
    EXPECT_EQ(rig.host.keys_read(), 1u) << std::hex << key;
    EXPECT_EQ(rig.host.bell_count(), 0u) << std::hex << key;
    EXPECT_EQ(rig.m.screen().cells, cleared.cells) << std::hex << key;
    EXPECT_EQ(rig.m.screen().pixels, cleared.pixels) << std::hex << key;
  }
}

// A key typed before the screen was drawn (a held key, a second Enter) does
// not end it unseen: it waits for a key typed while it shows.
TEST(RecordScreen, KeysTypedBeforeItShowsDoNotEndIt) {
  test::Rig rig;
  rig.m.keyboard().push(pc98::key_for_ascii('x'));
  rig.m.keyboard().push(pc98::KEY_ENTER);
  rig.host.add_key(pc98::key_for_ascii(' '));
  record::show_record(rig.m, record::summarize({}, {}));
  EXPECT_EQ(rig.host.keys_read(), 1u);
  EXPECT_TRUE(rig.m.keyboard().empty());
}

TEST(RecordScreen, OfAQuarterOfAMillionAnswersShowsItsTable) {
  const LargeRecord r;
  const auto screen = shown(record::summarize(r.answers, r.sessions));
  const std::optional<Labels> at = labels(*screen);
  ASSERT_TRUE(at);
  for (int f = 0; f < 100; ++f) {
    expect_look(*screen, at->column(f % 10), at->row(f / 10), look_of(LargeRecord::expected(f)),
                std::to_string(f / 10) + " x " + std::to_string(f % 10));
  }
  EXPECT_TRUE(side_line(*screen, record::TOTALS_ROW + 2).ends_with(" 250000"));
  EXPECT_TRUE(side_line(*screen, record::FIRST_BAR_ROW + record::SHOWN_SESSIONS - 1).starts_with(" 5/5 "));
}

}  // namespace
