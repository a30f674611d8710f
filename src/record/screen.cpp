#include "record/screen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "console/keys.h"
#include "console/text.h"
#include "drill/program.h"
#include "record/screen_words.h"
#include "services/screen_services.h"

namespace record {

namespace {

using namespace services;

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0); }

// How a cell of each state looks, in the legend's order: its box, and the
// ink of its mark. A fact never asked has a black box, as if there were none.
struct Look {
  FactState state;
  SjisText mark, words;
  std::int16_t box, ink;
};
constexpr std::array<Look, 4> LOOKS = {{
    {FactState::RightFirstTime, MARK_RIGHT_FIRST_TIME, WORD_RIGHT_FIRST_TIME, COLOUR_GREEN, COLOUR_BLACK},
    {FactState::RightAfterRetry, MARK_RIGHT_AFTER_RETRY, WORD_RIGHT_AFTER_RETRY, COLOUR_YELLOW, COLOUR_BLACK},
    {FactState::Missed, MARK_MISSED, WORD_MISSED, COLOUR_RED, COLOUR_WHITE},
    {FactState::NeverAsked, MARK_NEVER_ASKED, WORD_NEVER_ASKED, COLOUR_BLACK, COLOUR_WHITE},
}};

const Look& look_of(FactState state) {
  return *std::find_if(LOOKS.begin(), LOOKS.end(), [state](const Look& l) { return l.state == state; });
}

constexpr std::int16_t BAR_COLOUR = COLOUR_CYAN;
constexpr std::int16_t PANEL_TOP_ROW = TITLE_ROW + 1;
constexpr std::int16_t PANEL_ROWS = LEGEND_ROW - PANEL_TOP_ROW;
// Added to a text colour for its reverse video.
constexpr std::int16_t REVERSE = 8;
// The numbers of the side end in this column, the bars' scores too.
constexpr std::int16_t NUMBERS_END_COLUMN = BAR_COLUMN + BAR_COLUMNS + 3;

std::int16_t cell_x(std::int16_t column) { return static_cast<std::int16_t>((column - 1) * pc98::CELL_WIDTH); }
std::int16_t cell_y(std::int16_t row) { return static_cast<std::int16_t>((row - 1) * pc98::CELL_HEIGHT); }

// A Shift-JIS text's width in columns: a full-width character is two bytes
// and two columns.
std::int16_t width_of(std::string_view sjis) { return static_cast<std::int16_t>(sjis.size()); }

void print_at(pc98::Machine& m, std::int16_t column, std::int16_t row, std::int16_t colour, std::string_view text) {
  set_text_color(m, colour);
  locate(m, column, row);
  console::print_text(m, text);
}

// A number in white, its last digit in end_column.
void print_number(pc98::Machine& m, std::int16_t end_column, std::int16_t row, std::uint64_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  const std::string_view text(digits, static_cast<std::size_t>(end - digits));
  print_at(m, static_cast<std::int16_t>(end_column - width_of(text) + 1), row, COLOUR_WHITE, text);
}

void fill_cells(pc98::Machine& m, std::int16_t colour, std::int16_t column, std::int16_t row, std::int16_t columns,
                std::int16_t rows) {
  set_draw_color(m, colour);
  draw_box(m, cell_x(column), cell_y(row), static_cast<std::int16_t>(cell_x(column + columns) - 1),
           static_cast<std::int16_t>(cell_y(row + rows) - 1), 1);
}

// One fact's cell (or the legend's sample of it) at (column, row). The box
// is drawn a pixel short of the cell's sides, so that neighbours stay apart
// in a picture. Under a mark in a coloured box the text layer is lit in the
// box's colour (reverse video), and the mark's strokes let through the
// graphics beneath, which are the ink: so a terminal without colours still
// shows the mark, in reverse, and a terminal with colours shows ink on box
// as a picture does. On black the mark is written plainly in its ink, since
// reverse video in black is nothing on a terminal without colours.
void draw_cell(pc98::Machine& m, std::int16_t column, std::int16_t row, const Look& look) {
  const auto mark_column = static_cast<std::int16_t>(column + 1);
  set_draw_color(m, look.box);
  draw_box(m, static_cast<std::int16_t>(cell_x(column) + 1), cell_y(row),
           static_cast<std::int16_t>(cell_x(column + CELL_COLUMNS) - 2), static_cast<std::int16_t>(cell_y(row + 1) - 1),
           1);
  if (look.box == COLOUR_BLACK) {
    print_at(m, mark_column, row, look.ink, look.mark.sjis);
    return;
  }
  fill_cells(m, look.ink, mark_column, row, 2, 1);
  print_at(m, mark_column, row, static_cast<std::int16_t>(look.box + REVERSE), look.mark.sjis);
}

std::int16_t fact_column(int right) { return static_cast<std::int16_t>(FIRST_CELL_COLUMN + CELL_COLUMNS * right); }
std::int16_t fact_row(int left) { return static_cast<std::int16_t>(FIRST_FACT_ROW + FACT_ROW_STEP * left); }

void draw_table(pc98::Machine& m, const FactTable& facts) {
  for (int k = 0; k < FACTORS; ++k) {
    const std::string_view digit = console::wide_chars[static_cast<std::size_t>(k)].full.sjis;
    print_at(m, static_cast<std::int16_t>(fact_column(k) + 1), FACTOR_LABEL_ROW, COLOUR_WHITE, digit);
    print_at(m, FACTOR_LABEL_COLUMN, fact_row(k), COLOUR_WHITE, digit);
  }
  for (int left = 0; left < FACTORS; ++left) {
    for (int right = 0; right < FACTORS; ++right) {
      draw_cell(m, fact_column(right), fact_row(left),
                look_of(facts[static_cast<std::size_t>(left)][static_cast<std::size_t>(right)]));
    }
  }
}

void draw_legend(pc98::Machine& m) {
  std::int16_t column = FACTOR_LABEL_COLUMN;
  for (const Look& look : LOOKS) {
    draw_cell(m, column, LEGEND_ROW, look);
    const auto words_column = static_cast<std::int16_t>(column + CELL_COLUMNS + 1);
    print_at(m, words_column, LEGEND_ROW, COLOUR_WHITE, look.words.sjis);
    column = static_cast<std::int16_t>(words_column + width_of(look.words.sjis) + 3);
  }
}

void draw_totals(pc98::Machine& m, const RecordSummary& s) {
  const std::pair<SjisText, std::uint64_t> totals[] = {
      {WORD_DAYS, s.days}, {WORD_SESSIONS, s.sessions}, {WORD_ANSWERS, s.answers}};
  std::int16_t row = TOTALS_ROW;
  for (const auto& [words, n] : totals) {
    print_at(m, SIDE_COLUMN, row, COLOUR_WHITE, words.sjis);
    print_number(m, NUMBERS_END_COLUMN, row, n);
    ++row;
  }
}

// "12/31", or " 1/5 ": the month right-aligned, the day left-aligned.
void print_date(pc98::Machine& m, std::int16_t row, const LocalDate& d) {
  char text[8] = "  /  ";
  const auto put = [&](int n, char* at) { std::to_chars(at, at + 2, n); };
  put(d.month, text + (d.month < 10 ? 1 : 0));
  put(d.day, text + 3);
  print_at(m, SIDE_COLUMN, row, COLOUR_WHITE, text);
}

void draw_bars(pc98::Machine& m, const RecordSummary& s) {
  print_at(m, SIDE_COLUMN, RECENT_SCORES_ROW, COLOUR_WHITE, WORD_RECENT_SCORES.sjis);
  if (s.last_sessions.empty() && s.answers == 0) {
    print_at(m, SIDE_COLUMN, FIRST_BAR_ROW, COLOUR_WHITE, WORD_NOTHING_KEPT.sjis);
    return;
  }
  std::int16_t row = FIRST_BAR_ROW;
  for (const SessionScore& session : s.last_sessions) {
    print_date(m, row, session.date);
    // A score over 100 can only come from a damaged store: its bar stops at full.
    const int width = std::min<int>(session.score, 100) * BAR_COLUMNS * pc98::CELL_WIDTH / 100;
    if (width > 0) {
      set_draw_color(m, BAR_COLOUR);
      // Eight pixels high, more of it in the row's upper half: a terminal
      // shows it as upper half blocks, and the bars stay apart there too.
      draw_box(m, cell_x(BAR_COLUMN), static_cast<std::int16_t>(cell_y(row) + 3),
               static_cast<std::int16_t>(cell_x(BAR_COLUMN) + width - 1), static_cast<std::int16_t>(cell_y(row) + 10),
               1);
    }
    print_number(m, NUMBERS_END_COLUMN, row, session.score);
    ++row;
  }
}

}  // namespace

std::int64_t local_day(const Moment& m) {
  // Whole minutes first, so that adding the offset cannot overflow.
  return floor_div(floor_div(m.unix_ms, 60'000) + m.utc_offset_minutes, 24 * 60);
}

LocalDate date_of_day(std::int64_t day) {
  // The proleptic Gregorian calendar, counted in eras of 400 years from
  // 0000-03-01, so that a leap day ends its year.
  const std::int64_t z = day + 719'468;
  const std::int64_t era = floor_div(z, 146'097);
  const std::int64_t of_era = z - era * 146'097;
  const std::int64_t year_of_era = (of_era - of_era / 1'460 + of_era / 36'524 - of_era / 146'096) / 365;
  const std::int64_t day_of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t march_month = (5 * day_of_year + 2) / 153;
  const int month = static_cast<int>(march_month < 10 ? march_month + 3 : march_month - 9);
  return LocalDate{year_of_era + era * 400 + (month <= 2 ? 1 : 0), month,
                   static_cast<int>(day_of_year - (153 * march_month + 2) / 5 + 1)};
}

RecordSummary summarize(std::span<const Answer> answers, std::span<const Session> sessions) {
  // The answers come in order, so most repeat the day before them.
  std::vector<std::int64_t> days;
  for (const Answer& a : answers) {
    const std::int64_t d = local_day(a.answered_at);
    if (days.empty() || days.back() != d) days.push_back(d);
  }
  std::sort(days.begin(), days.end());
  const auto distinct_days = static_cast<std::uint64_t>(std::unique(days.begin(), days.end()) - days.begin());
  return summarize(fact_table(answers), answers.size(), distinct_days, sessions);
}

RecordSummary summarize(const FactTable& facts, std::uint64_t answers, std::uint64_t days,
                        std::span<const Session> sessions) {
  RecordSummary s;
  s.facts = facts;
  s.answers = answers;
  s.days = days;
  const auto answered = [](const Session& x) { return x.correct + x.wrong > 0; };
  s.sessions = static_cast<std::uint64_t>(std::count_if(sessions.begin(), sessions.end(), answered));
  for (auto it = sessions.rbegin(); it != sessions.rend() && s.last_sessions.size() < SHOWN_SESSIONS; ++it) {
    if (answered(*it)) s.last_sessions.push_back(SessionScore{date_of_day(local_day(it->started)), it->score});
  }
  std::reverse(s.last_sessions.begin(), s.last_sessions.end());
  return s;
}

void draw_record(pc98::Machine& m, const RecordSummary& s) {
  enter_graphics_mode(m);
  clear_screen(m, CLEAR_BOTH_LAYERS);
  hide_function_keys(m);
  set_cursor_visible(m, 0);
  drill::draw_background(m);
  // Two black panels on the field, the table's and the side's, between
  // the title's row and the legend's.
  fill_cells(m, COLOUR_BLACK, 1, PANEL_TOP_ROW, static_cast<std::int16_t>(SIDE_COLUMN - 3), PANEL_ROWS);
  fill_cells(m, COLOUR_BLACK, static_cast<std::int16_t>(SIDE_COLUMN - 1), PANEL_TOP_ROW,
             static_cast<std::int16_t>(pc98::TEXT_COLUMNS - SIDE_COLUMN + 2), PANEL_ROWS);
  print_at(m, FACTOR_LABEL_COLUMN, TITLE_ROW, COLOUR_YELLOW, WORD_TITLE.sjis);
  draw_table(m, s.facts);
  draw_legend(m);
  draw_totals(m, s);
  draw_bars(m, s);
  print_at(m, static_cast<std::int16_t>(NUMBERS_END_COLUMN - width_of(WORD_ANY_KEY.sjis) + 1), TITLE_ROW,
           COLOUR_WHITE_REVERSE, WORD_ANY_KEY.sjis);
  // A terminal that cannot hide its cursor shows it here, after the words
  // that ask for a key.
  locate(m, static_cast<std::int16_t>(NUMBERS_END_COLUMN + 1), TITLE_ROW);
}

void show_record(pc98::Machine& m, const RecordSummary& s) {
  draw_record(m, s);
  console::flush_keyboard(m);
  console::read_key(m);
  clear_screen(m, CLEAR_BOTH_LAYERS);
}

}  // namespace record
