/*
 * Turns answers into CSV text and reads such text back, whole or not at all. Writing shifts each
 * moment from UTC milliseconds to local time and builds its date by counting days. Reading goes
 * the other way: a cursor splits off one record at a time, strict parsers check its fields, and
 * the first failure empties the result and names the line. The cursor's line number belongs to the
 * record last read, so it is asked for after the read. Milliseconds of a moment are dropped in
 * writing, so a moment read back falls on a whole second.
 */
#include "record/csv.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace record {

namespace {

// The order matters: answer_of takes its fields by these positions, and the header must agree with
// CSV_HEADER, which is spelled out separately.
constexpr std::array<std::string_view, 8> COLUMNS = {"answered_at", "left",           "right",    "answer",
                                                     "correct",     "ms",             "session_started",
                                                     "front_end"};
constexpr std::int64_t SECONDS_A_DAY = 86400;
// The largest offset of local time from UTC that ISO 8601's users take.
constexpr int MOST_OFFSET_MINUTES = 18 * 60;

// Rounds down for a positive b, where plain division rounds toward zero: second -1 is on day -1
// (the last of 1969), not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - (a % b < 0 ? 1 : 0); }

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms).
std::int64_t days_of(std::int64_t year, int month, int day) {
  // Years are counted from March, which puts the leap day at the end of the year; January and
  // February belong to the year before.
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = floor_div(year, 400);
  const std::int64_t year_of_era = year - era * 400;
  // (153 * m + 2) / 5 is the number of days before month m, March being 0: 31 for April, 61 for
  // May.
  const std::int64_t day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01, which thus
  // comes out as 0.
  return era * 146097 + day_of_era - 719468;
}

struct Date {
  std::int64_t year;
  int month, day;
};

Date date_of(std::int64_t days) {
  days += 719468;
  const std::int64_t era = floor_div(days, 146097);
  const std::int64_t day_of_era = days - era * 146097;
  // Takes out the leap days before dividing by 365. Day 1460, the 29 February that ends the first
  // four years, gives 1459 / 365 = 3; undivided by this care it would open year 4.
  const std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t mp = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
  // Months 10 and 11 counted from March are January and February, which is why the year returned
  // goes up by one for them.
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool leap(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int days_in_month(std::int64_t year, int month) {
  constexpr std::array<int, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, as it indexes the array.
  return month == 2 && leap(year) ? 29 : DAYS[static_cast<std::size_t>(month - 1)];
}

// The digits of n, at least `width` of them (zeros before), after a minus
// sign where it is negative. Not printf: the page's program has no printf.
std::string padded(std::int64_t n, std::size_t width) {
  // Negated as unsigned, since the lowest 64-bit value has no positive counterpart in the signed
  // type.
  const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  std::string digits = std::to_string(magnitude);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return n < 0 ? '-' + digits : digits;
}

// 2026-12-31T09:05:07+09:00: the moment's local time, to the second, and
// its offset.
std::string moment_text(const Moment& m) {
  const std::int64_t local = floor_div(m.unix_ms, 1000) + m.utc_offset_minutes * 60;
  const std::int64_t days = floor_div(local, SECONDS_A_DAY);
  const std::int64_t second_of_day = local - days * SECONDS_A_DAY;
  const Date d = date_of(days);
  // The sign is written apart from the digits: -90 minutes becomes -01:30.
  const int offset = m.utc_offset_minutes < 0 ? -m.utc_offset_minutes : m.utc_offset_minutes;
  return padded(d.year, 4) + '-' + padded(d.month, 2) + '-' + padded(d.day, 2) + 'T' + padded(second_of_day / 3600, 2) +
         ':' + padded(second_of_day / 60 % 60, 2) + ':' + padded(second_of_day % 60, 2) +
         (m.utc_offset_minutes < 0 ? '-' : '+') + padded(offset / 60, 2) + ':' + padded(offset % 60, 2);
}

// The number that `digits` is, when it is from 1 to `most_digits` decimal
// digits and at most `most`.
std::optional<std::uint64_t> number_of(std::string_view digits, std::size_t most_digits, std::uint64_t most) {
  // The limit on length also keeps the sum from overflowing; the longest asked for here is 10
  // digits. Leading zeros count, so 04 is refused where one digit is allowed.
  if (digits.empty() || digits.size() > most_digits) return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (n > most) return std::nullopt;
  return n;
}

// Two digits at `at` of `text`, at most `most`.
std::optional<int> two_digits(std::string_view text, std::size_t at, int most) {
  const auto n = number_of(text.substr(at, 2), 2, static_cast<std::uint64_t>(most));
  // number_of would take a single digit, so the length is checked as well. An `at` past the end
  // makes substr throw; moment_of checks the whole length first.
  if (!n || text.substr(at, 2).size() != 2) return std::nullopt;
  return static_cast<int>(*n);
}

// YYYY-MM-DDTHH:MM:SS, then Z or an offset +HH:MM or -HH:MM, as written.
std::optional<Moment> moment_of(std::string_view text) {
  constexpr std::size_t DATE_TIME = 19;
  // Only 20 characters (with Z) or 25 (with an offset) pass, so every fixed position read below
  // exists. Fractions of a second are refused by this too.
  if (text.size() != DATE_TIME + 1 && text.size() != DATE_TIME + 6) return std::nullopt;
  constexpr std::array<std::pair<std::size_t, char>, 5> MARKS = {
      {{4, '-'}, {7, '-'}, {10, 'T'}, {13, ':'}, {16, ':'}}};
  for (const auto& [at, c] : MARKS) {
    if (text[at] != c) return std::nullopt;
  }
  const auto year = number_of(text.substr(0, 4), 4, 9999);
  const auto month = two_digits(text, 5, 12), hour = two_digits(text, 11, 23), minute = two_digits(text, 14, 59),
             second = two_digits(text, 17, 59);
  if (!year || text.substr(0, 4).size() != 4 || !month || *month == 0 || !hour || !minute || !second) {
    return std::nullopt;
  }
  const auto y = static_cast<std::int64_t>(*year);
  // Read after the month is known to be 1 to 12, because the day's limit depends on month and
  // year: 2024-02-29 passes, 2026-02-29 does not.
  const auto day = two_digits(text, 8, days_in_month(y, *month));
  if (!day || *day == 0) return std::nullopt;
  int offset = 0;
  if (text.size() == DATE_TIME + 1) {
    if (text[DATE_TIME] != 'Z') return std::nullopt;
  } else {
    const char sign = text[DATE_TIME];
    const auto hours = two_digits(text, DATE_TIME + 1, 23), minutes = two_digits(text, DATE_TIME + 4, 59);
    if ((sign != '+' && sign != '-') || text[DATE_TIME + 3] != ':' || !hours || !minutes) return std::nullopt;
    offset = *hours * 60 + *minutes;
    if (offset > MOST_OFFSET_MINUTES) return std::nullopt;
    if (sign == '-') offset = -offset;
  }
  // Local time less its offset is UTC: 09:05:07+09:00 is 32707 - 32400 = 307 seconds into the day,
  // 00:05:07.
  const std::int64_t local = days_of(y, *month, *day) * SECONDS_A_DAY + *hour * 3600 + *minute * 60 + *second;
  return Moment{(local - offset * 60) * 1000, static_cast<std::int16_t>(offset)};
}

// The fields of one line (a record of RFC 4180) at a time.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    // A byte order mark left in place would become part of the first header field, which would
    // then match no column.
    if (text_.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) at_ = BYTE_ORDER_MARK.size();
  }
  // A line break at the end of the text opens no further record. The position may stand one past
  // the end, hence >= and not ==.
  bool done() const { return at_ >= text_.size(); }
  // The line where the last record read starts.
  std::size_t line() const { return record_line_; }
  // The next record's fields; an error where it is no record.
  std::optional<std::string> read(std::vector<std::string>& fields) {
    // Kept apart because line_ moves on inside a quoted field that holds line breaks.
    record_line_ = line_;
    fields.clear();
    for (;;) {
      std::string field;
      if (at_ < text_.size() && text_[at_] == '"') {
        ++at_;
        for (;;) {
          if (at_ >= text_.size()) return "a quoted field is not closed";
          const char c = text_[at_++];
          // A doubled quote stands for one: the second is skipped here and the first is added
          // below. A quote followed by anything else closes the field.
          if (c == '"' && at_ < text_.size() && text_[at_] == '"') {
            ++at_;
          } else if (c == '"') {
            break;
          } else if (c == '\n') {
            ++line_;
          }
          field += c;
        }
        if (!at_field_end()) return "a quoted field goes on after its closing quote";
      } else {
        for (; !at_field_end(); ++at_) {
          if (text_[at_] == '"') return "a field that is not quoted holds a quote";
          field += text_[at_];
        }
      }
      fields.push_back(std::move(field));
      if (at_ < text_.size() && text_[at_] == ',') {
        // After a comma another field always follows, even an empty one: "a," at the end of a line
        // gives two fields.
        ++at_;
        continue;
      }
      // A CR found here has its LF after it, since at_line_end takes no CR alone; elsewhere a lone
      // CR is an ordinary character of its field.
      at_ += at_ < text_.size() && text_[at_] == '\r' ? 2u : 1u;
      ++line_;
      return std::nullopt;
    }
  }

 private:
  bool at_line_end() const {
    // The end is tested first, as substr throws for a position past it.
    return at_ >= text_.size() || text_[at_] == '\n' || text_.substr(at_, 2) == "\r\n";
  }
  bool at_field_end() const { return at_line_end() || text_[at_] == ','; }

  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t line_ = 1;
  std::size_t record_line_ = 1;
};

// The answer a line's fields give, or what is wrong with them.
std::optional<std::string> answer_of(const std::vector<std::string>& f, Answer& a) {
  // A blank line reads as one empty field, so it is refused, even as the last line of the file.
  if (f.size() == 1 && f[0].empty()) return "the line is empty";
  if (f.size() != COLUMNS.size()) {
    return "it has " + std::to_string(f.size()) + (f.size() == 1 ? " field" : " fields") + ", not " +
           std::to_string(COLUMNS.size());
  }
  const auto answered_at = moment_of(f[0]), session_started = moment_of(f[6]);
  // The limits keep the casts below from losing anything; ms may have ten digits but must fit 32
  // bits.
  const auto left = number_of(f[1], 1, 9), right = number_of(f[2], 1, 9), answer = number_of(f[3], 2, 99),
             correct = number_of(f[4], 1, 1), ms = number_of(f[5], 10, UINT32_MAX);
  const auto front_end = front_end_named(f[7]);
  // Checked in column order, so the leftmost bad field is the one reported.
  if (!answered_at) return "answered_at is not a moment such as 2026-12-31T09:05:07+09:00";
  if (!left) return "left is not a digit from 0 to 9";
  if (!right) return "right is not a digit from 0 to 9";
  if (!answer) return "answer is not a number from 0 to 99";
  if (!correct) return "correct is not 1 or 0";
  if (!ms) return "ms is not a whole number of milliseconds";
  if (!session_started) return "session_started is not a moment such as 2026-12-31T09:04:51+09:00";
  if (!front_end) return "front_end is not terminal, window or page";
  const std::uint64_t product = *left * *right;
  // The mark must agree with the product both ways: for 3 x 4, 12 needs a 1 and 13 needs a 0.
  if ((*answer == product) != (*correct == 1)) {
    const std::string question = std::to_string(*left) + " x " + std::to_string(*right);
    return *correct == 1 ? "correct is 1, but " + question + " is not " + std::to_string(*answer)
                         : "correct is 0, but " + question + " is " + std::to_string(*answer);
  }
  // Reached only when every check has passed; on an error `a` is left as it was.
  a.answered_at = *answered_at;
  a.left = static_cast<std::uint8_t>(*left);
  a.right = static_cast<std::uint8_t>(*right);
  a.answer = static_cast<std::uint16_t>(*answer);
  a.correct = *correct == 1;
  a.ms = static_cast<std::uint32_t>(*ms);
  a.session_started = *session_started;
  a.front_end = *front_end;
  return std::nullopt;
}

}  // namespace

std::string csv_of(std::span<const Answer> answers) {
  std::string out = std::string(CSV_HEADER) + "\r\n";
  for (const Answer& a : answers) {
    // Values go out as stored, unchecked; only those within answer_of's limits can be read back.
    out += moment_text(a.answered_at) + ',' + std::to_string(a.left) + ',' + std::to_string(a.right) + ',' +
           std::to_string(a.answer) + ',' + (a.correct ? '1' : '0') + ',' + std::to_string(a.ms) + ',' +
           moment_text(a.session_started) + ',' + std::string(name_of(a.front_end)) + "\r\n";
  }
  return out;
}

CsvAnswers answers_of_csv(std::string_view text) {
  CsvAnswers out;
  const auto refuse = [&](std::size_t line, std::string what) {
    // Answers already read are dropped, so a caller never gets part of a file.
    out.answers.clear();
    out.error = CsvError{line, std::move(what)};
    return out;
  };
  Lines lines(text);
  std::vector<std::string> fields;
  if (lines.done()) return refuse(1, "the header is missing");
  if (auto error = lines.read(fields)) return refuse(lines.line(), *error);
  // The fields are compared, not the raw line, so a quoted header passes. The size test comes
  // first because equal reads as many columns as there are fields.
  if (fields.size() != COLUMNS.size() || !std::equal(fields.begin(), fields.end(), COLUMNS.begin())) {
    return refuse(1, "the header is not " + std::string(CSV_HEADER));
  }
  // A file with the header alone gives no answers and no error.
  while (!lines.done()) {
    if (auto error = lines.read(fields)) return refuse(lines.line(), *error);
    Answer a;
    if (auto error = answer_of(fields, a)) return refuse(lines.line(), *error);
    out.answers.push_back(a);
  }
  return out;
}

}  // namespace record
