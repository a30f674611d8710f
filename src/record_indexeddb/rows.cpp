/*
 * Turns answers and sessions into flat runs of doubles and back, and writes the text that tells
 * the page's script how those runs are divided. The field tables give that text and, at compile
 * time, the row widths. The append_row functions and their counterparts, answer_of_row and
 * session_of_row, spell out the same order by hand, so a field added or moved must change in its
 * table, its writer and its reader together.
 */
#include "record_indexeddb/rows.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace record_indexeddb {

namespace {

using record::Answer;
using record::Moment;
using record::Session;

enum class Kind { Number, Flag, Moment, MomentOrNone, FrontEnd, Ending };

struct Field {
  std::string_view name;
  Kind kind;
};

// In the order of their rows, under the names of record.h.
constexpr std::array ANSWER_FIELDS = {
    Field{"answered_at", Kind::Moment}, Field{"left", Kind::Number},
    Field{"right", Kind::Number},       Field{"answer", Kind::Number},
    Field{"correct", Kind::Flag},       Field{"ms", Kind::Number},
    Field{"session_started", Kind::Moment}, Field{"front_end", Kind::FrontEnd},
};
constexpr std::array SESSION_FIELDS = {
    Field{"started", Kind::Moment},     Field{"ended", Kind::MomentOrNone}, Field{"front_end", Kind::FrontEnd},
    Field{"ending", Kind::Ending},      Field{"correct", Kind::Number},     Field{"wrong", Kind::Number},
    Field{"score", Kind::Number},
};

// Moments take two numbers and the other kinds one: an answer's 8 fields, two of them moments,
// make 6 + 4 = 10, and a session's 7 make 5 + 4 = 9.
template <std::size_t N>
constexpr std::size_t width_of(const std::array<Field, N>& fields) {
  std::size_t n = 0;
  for (const Field& f : fields) n += f.kind == Kind::Moment || f.kind == Kind::MomentOrNone ? 2 : 1;
  return n;
}
// These compare widths only; two fields of the same width that change places still pass.
static_assert(width_of(ANSWER_FIELDS) == ANSWER_ROW);
static_assert(width_of(SESSION_FIELDS) == SESSION_ROW);

std::string_view kind_word(Kind k) {
  switch (k) {
    case Kind::Number:
      return "";
    case Kind::Flag:
      return ":flag";
    case Kind::Moment:
      return ":moment";
    case Kind::MomentOrNone:
      return ":moment?";
    case Kind::FrontEnd:
      return ":front_end";
    case Kind::Ending:
      return ":ending";
  }
  return "";
}

// Whole milliseconds as a double holds them exactly.
constexpr double MOST_MS = 9007199254740992.0;  // 2^53
// The largest offset of local time from UTC in use.
constexpr double MOST_OFFSET_MINUTES = 18 * 60;

void append(const Moment& m, std::vector<double>& rows) {
  // Exact up to 2^53 either way from zero, the range Reader::moment() accepts on the way back.
  rows.push_back(static_cast<double>(m.unix_ms));
  rows.push_back(m.utc_offset_minutes);
}

// Reads a row field by field; any field out of its range spoils the row.
class Reader {
 public:
  explicit Reader(std::span<const double> row) : row_(row) {}
  bool ok() const { return ok_; }

  template <class T>
  T number(double least, double most) {
    // Moves on even when the value is refused, so the fields after it are still read from their
    // own places.
    const double v = row_[at_++];
    // NaN fails both comparisons.
    if (!(v >= least && v <= most) || v != std::floor(v)) {
      ok_ = false;
      return T{};
    }
    return static_cast<T>(v);
  }
  template <class T>
  T whole() {
    // The 16-bit and 32-bit maxima used here are exact as doubles; a 64-bit one would round up
    // past what the type holds.
    return number<T>(0, static_cast<double>(std::numeric_limits<T>::max()));
  }
  bool flag() { return number<int>(0, 1) == 1; }
  Moment moment() {
    Moment m;
    m.unix_ms = number<std::int64_t>(-MOST_MS, MOST_MS);
    m.utc_offset_minutes = number<std::int16_t>(-MOST_OFFSET_MINUTES, MOST_OFFSET_MINUTES);
    return m;
  }
  std::optional<Moment> moment_or_none() {
    // Only two NaNs mean no moment. A single one goes on to moment(), where number() refuses it
    // and the row is spoiled.
    if (std::isnan(row_[at_]) && std::isnan(row_[at_ + 1])) {
      at_ += 2;
      return std::nullopt;
    }
    return moment();
  }
  // A name by its place in the table of names, which is the enum's order.
  template <class Enum>
  Enum name(std::string_view (*name_of)(Enum)) {
    const int i = number<int>(0, 255);
    // Once the row is spoiled, name_of is not asked. An empty name marks a value past the table's
    // end: with terminal, window and page as 0, 1 and 2, a 3 spoils the row.
    if (!ok_ || name_of(static_cast<Enum>(i)).empty()) ok_ = false;
    return static_cast<Enum>(i);
  }

 private:
  std::span<const double> row_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

template <std::size_t N>
std::string fields_line(const std::array<Field, N>& fields) {
  std::string line;
  for (const Field& f : fields) {
    if (!line.empty()) line += ' ';
    line += f.name;
    line += kind_word(f.kind);
  }
  return line + '\n';
}

// Each of the enum's names in its order, to the first value that has none.
template <class Enum>
std::string names_line(std::string_view (*name_of)(Enum)) {
  std::string line;
  // The enum's values must run from 0 without a gap, or the names after the gap would be left out.
  for (int i = 0; !name_of(static_cast<Enum>(i)).empty(); ++i) {
    if (i > 0) line += ' ';
    line += name_of(static_cast<Enum>(i));
  }
  return line + '\n';
}

}  // namespace

void append_row(const Answer& a, std::vector<double>& rows) {
  append(a.answered_at, rows);
  rows.push_back(a.left);
  rows.push_back(a.right);
  rows.push_back(a.answer);
  rows.push_back(a.correct ? 1 : 0);
  rows.push_back(a.ms);
  append(a.session_started, rows);
  rows.push_back(static_cast<double>(a.front_end));
}

void append_row(const Session& s, std::vector<double>& rows) {
  append(s.started, rows);
  if (s.ended) {
    append(*s.ended, rows);
  } else {
    // Two numbers here as well, so that the fields after it keep their places; zeros would read
    // back as a real moment, the start of 1970.
    rows.push_back(std::numeric_limits<double>::quiet_NaN());
    rows.push_back(std::numeric_limits<double>::quiet_NaN());
  }
  rows.push_back(static_cast<double>(s.front_end));
  rows.push_back(static_cast<double>(s.ending));
  rows.push_back(s.correct);
  rows.push_back(s.wrong);
  rows.push_back(s.score);
}

std::optional<Answer> answer_of_row(std::span<const double, ANSWER_ROW> row) {
  Reader r(row);
  Answer a;
  // Each read takes the next number of the row, so these statements must stay in the order
  // append_row writes.
  a.answered_at = r.moment();
  a.left = r.number<std::uint8_t>(0, record::FACTORS - 1);
  a.right = r.number<std::uint8_t>(0, record::FACTORS - 1);
  a.answer = r.number<std::uint16_t>(0, 99);
  a.correct = r.flag();
  a.ms = r.whole<std::uint32_t>();
  a.session_started = r.moment();
  a.front_end = r.name<record::FrontEnd>(record::name_of);
  // Asked once, after the last field: one bad value anywhere discards the whole answer.
  if (!r.ok()) return std::nullopt;
  return a;
}

std::optional<Session> session_of_row(std::span<const double, SESSION_ROW> row) {
  Reader r(row);
  Session s;
  s.started = r.moment();
  s.ended = r.moment_or_none();
  s.front_end = r.name<record::FrontEnd>(record::name_of);
  s.ending = r.name<record::Ending>(record::name_of);
  s.correct = r.whole<std::uint16_t>();
  s.wrong = r.whole<std::uint16_t>();
  s.score = r.whole<std::uint16_t>();
  if (!r.ok()) return std::nullopt;
  return s;
}

std::string layout() {
  // name_of is overloaded; the enum named in each call picks which one is passed.
  return fields_line(ANSWER_FIELDS) + fields_line(SESSION_FIELDS) + names_line<record::FrontEnd>(record::name_of) +
         names_line<record::Ending>(record::name_of);
}

}  // namespace record_indexeddb
