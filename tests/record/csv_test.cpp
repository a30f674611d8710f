// The record's answers as CSV: written as the header says, read back the
// same, and every line that is not an answer refused with its number.
#include "record/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using record::Answer;
using record::FrontEnd;
using record::Moment;

// Builds one answer as a test needs it. The caller doesn't say whether it was right: that follows
// from the factors, so an answer made here agrees with the check the reader makes between correct
// and the product.
Answer answer(Moment at, int left, int right, int typed, std::uint32_t ms, Moment started, FrontEnd f) {
  Answer a;
  a.answered_at = at;
  // The factors here are single digits and the typed numbers at most 99, so the narrowing casts
  // lose nothing.
  a.left = static_cast<std::uint8_t>(left);
  a.right = static_cast<std::uint8_t>(right);
  a.answer = static_cast<std::uint16_t>(typed);
  // Compared as ints, before any narrowing matters: 9 x 9 with 18 typed gives false, 0 x 7 with 0
  // typed gives true.
  a.correct = typed == left * right;
  a.ms = ms;
  a.session_started = started;
  a.front_end = f;
  return a;
}

// 2026-12-31T00:05:07Z and moments around it.
constexpr std::int64_t NEW_YEARS_EVE_MS = 1798675507000;

// The offset in minutes is added to the UTC instant before the date is worked out, so it can move
// the day or the year. At -210, 00:05:07 becomes 20:35:07 on the day before, written with -03:30.
TEST(Csv, WritesEachMomentInItsOwnLocalTimeToTheSecond) {
  struct Case {
    Moment moment;
    const char* text;
  };
  // Milliseconds are dropped towards the past, also before 1970: 999 ms past a second stays in
  // that second, while -1 ms is 23:59:59 on the last day of 1969, not midnight.
  const Case cases[] = {
      {{NEW_YEARS_EVE_MS, 540}, "2026-12-31T09:05:07+09:00"},
      {{NEW_YEARS_EVE_MS + 999, 540}, "2026-12-31T09:05:07+09:00"},  // to the second, never rounded up
      {{NEW_YEARS_EVE_MS, 0}, "2026-12-31T00:05:07+00:00"},
      {{NEW_YEARS_EVE_MS, -210}, "2026-12-30T20:35:07-03:30"},        // the day before, west of UTC
      {{NEW_YEARS_EVE_MS + 15 * 3600000LL, 540}, "2027-01-01T00:05:07+09:00"},  // the new year in Tokyo only
      {{NEW_YEARS_EVE_MS + 15 * 3600000LL, 0}, "2026-12-31T15:05:07+00:00"},
      {{1835395200000, 345}, "2028-02-29T05:45:00+05:45"},            // a leap day
      {{0, 0}, "1970-01-01T00:00:00+00:00"},
      {{-1, 0}, "1969-12-31T23:59:59+00:00"},
      {{-30636384833000, 0}, "0999-03-04T05:06:07+00:00"},  // a year of three digits, as four
  };
  for (const Case& c : cases) {
    // The same moment serves as the time of the answer and the start of the session, so the
    // expected text stands twice in the line.
    const std::vector<Answer> one = {answer(c.moment, 3, 4, 12, 1, c.moment, FrontEnd::Terminal)};
    const std::string line = std::string(c.text) + ",3,4,12,1,1," + c.text + ",terminal\r\n";
    // The whole output is compared: the header without a line end of its own, then CRLF, then the
    // line with its CRLF.
    EXPECT_EQ(record::csv_of(one), std::string(record::CSV_HEADER) + "\r\n" + line) << c.text;
  }
}

TEST(Csv, ReadsBackWhatItWrites) {
  // The later moment lies half a second past a whole one and has another offset, so the round trip
  // shows both what is lost and what is kept.
  const Moment started{NEW_YEARS_EVE_MS, 540}, later{NEW_YEARS_EVE_MS + 61500, -480};
  // The values reach the edges of their ranges: the largest 32-bit ms, a product of zero answered
  // rightly with 0, and 99, the largest answer the reader takes.
  const std::vector<Answer> answers = {
      answer(started, 3, 4, 12, 1850, started, FrontEnd::Terminal),
      answer(later, 9, 9, 18, 4294967295u, started, FrontEnd::Window),
      answer(later, 0, 7, 0, 0, later, FrontEnd::Page),
      answer(later, 0, 7, 99, 7, later, FrontEnd::Page),
  };
  const std::string text = record::csv_of(answers);
  const record::CsvAnswers read = record::answers_of_csv(text);
  // The message is evaluated only when the assertion fails, so an absent error is not
  // dereferenced.
  ASSERT_FALSE(read.error) << read.error->line << ": " << read.error->what;
  // The file holds whole seconds, so 61500 ms after the start comes back as 61000. The 500 is
  // taken from the moments made from the later one; the first answer and the second one's session
  // start fall on a whole second and stay as they are.
  std::vector<Answer> to_the_second = answers;
  to_the_second[1].answered_at.unix_ms -= 500;
  to_the_second[2].answered_at.unix_ms -= 500;
  to_the_second[3].answered_at.unix_ms -= 500;
  to_the_second[2].session_started.unix_ms -= 500;
  to_the_second[3].session_started.unix_ms -= 500;
  EXPECT_EQ(read.answers, to_the_second);
  // A header with no lines after it is a valid, empty record. Text without even a header is an
  // error, as the refusals below show.
  EXPECT_TRUE(record::answers_of_csv(record::csv_of({})).answers.empty());
  EXPECT_FALSE(record::answers_of_csv(record::csv_of({})).error);
}

// As RFC 4180 lets a file be written, and UTC as Z.
TEST(Csv, ReadsQuotedFieldsLfLinesAndUtcAsZ) {
  const std::string header(record::CSV_HEADER);
  // One instant with two offsets: Z must be read as offset 0, while the session's start keeps its
  // 540 minutes.
  const Moment at{NEW_YEARS_EVE_MS, 0}, tokyo{NEW_YEARS_EVE_MS, 540};
  const std::vector<Answer> expected = {answer(at, 3, 4, 12, 5, tokyo, FrontEnd::Page)};
  // In turn: LF line ends, a last line without an end, a UTF-8 byte order mark before the header,
  // quotes around some fields of header and line, and leading zeros in ms, where 005 is 5.
  const std::vector<std::string> texts = {
           header + "\n2026-12-31T00:05:07Z,3,4,12,1,5,2026-12-31T09:05:07+09:00,page\n",
           header + "\r\n2026-12-31T00:05:07+00:00,3,4,12,1,5,2026-12-31T09:05:07+09:00,page",
           "\xEF\xBB\xBF" + header + "\r\n2026-12-31T00:05:07Z,3,4,12,1,5,2026-12-31T09:05:07+09:00,page\r\n",
           std::string("\"answered_at\",left,right,answer,correct,ms,session_started,\"front_end\"\n"
                       "\"2026-12-31T00:05:07Z\",\"3\",4,\"12\",1,\"5\",\"2026-12-31T09:05:07+09:00\",\"page\"\n"),
           header + "\n2026-12-31T00:05:07Z,3,4,12,1,005,2026-12-31T09:05:07+09:00,page\n",
  };
  for (const std::string& text : texts) {
    const record::CsvAnswers read = record::answers_of_csv(text);
    EXPECT_FALSE(read.error) << text << "\n" << (read.error ? read.error->what : "");
    EXPECT_EQ(read.answers, expected) << text;
  }
}

TEST(Csv, RefusesTheFirstLineThatIsNoAnswerNamingItAndWhy) {
  const std::string header = std::string(record::CSV_HEADER) + "\r\n";
  // This line must itself be valid, with 3 x 4 = 12 marked correct, so that a case built from it
  // fails for its changed field alone.
  const std::string good = "2026-12-31T09:05:07+09:00,3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\n";
  // The good line with one field replaced.
  const auto with = [&](int field, const std::string& value) {
    // The CRLF is cut off first and put back at the end; otherwise replacing the last field would
    // take the line end with it.
    std::string line = good.substr(0, good.size() - 2);
    std::size_t start = 0;
    // Steps past one comma for each field before the wanted one. For field 1 the first comma is at
    // 25, so the start is 26, where the 3 stands.
    for (int i = 0; i < field; ++i) start = line.find(',', start) + 1;
    const std::size_t end = line.find(',', start);
    return header + good + line.replace(start, end == std::string::npos ? std::string::npos : end - start, value) +
           "\r\n";
  };
  struct Case {
    std::string text;
    std::size_t line;
    std::string what;
  };
  // Header names are matched by case: 11 is the length of answered_at, replaced there by a
  // capitalised one. Where two lines are bad, the earlier is named.
  const Case cases[] = {
      {"", 1, "the header is missing"},
      {"answered_at,left,right\r\n" + good, 1, "the header is not answered_at,left,right,answer,correct,ms,"},
      {header.substr(0, header.size() - 2) + ",extra\r\n", 1, "the header is not"},
      {"Answered_at" + header.substr(11), 1, "the header is not"},
      {header + good + "2026-12-31T09:05:07+09:00,3,4,12,1,1850,2026-12-31T09:04:51+09:00\r\n", 3,
       "it has 7 fields, not 8"},
      {header + good + good + "2026-12-31T09:05:07+09:00,3,4,12,1,1850,2026-12-31T09:04:51+09:00,page,x\n", 4,
       "it has 9 fields, not 8"},
      {header + "\r\n" + good, 2, "the line is empty"},
      {with(1, "10"), 3, "left is not a digit from 0 to 9"},
      {with(1, ""), 3, "left is not a digit from 0 to 9"},
      {with(2, "-4"), 3, "right is not a digit from 0 to 9"},
      {with(3, "100"), 3, "answer is not a number from 0 to 99"},
      {with(3, " 12"), 3, "answer is not a number from 0 to 99"},
      {with(4, "2"), 3, "correct is not 1 or 0"},
      {with(4, "0"), 3, "correct is 0, but 3 x 4 is 12"},
      {with(3, "13"), 3, "correct is 1, but 3 x 4 is not 13"},
      {with(5, "1.5"), 3, "ms is not a whole number of milliseconds"},
      {with(5, "4294967296"), 3, "ms is not a whole number of milliseconds"},
      {with(7, "Terminal"), 3, "front_end is not terminal, window or page"},
      {with(6, "2026-12-31"), 3, "session_started is not a moment"},
      {with(0, "2026-12-31 09:05:07+09:00"), 3, "answered_at is not a moment such as 2026-12-31T09:05:07+09:00"},
      {with(0, "2026-12-31T09:05:07.5+09:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-12-31T09:05:07"), 3, "answered_at is not a moment"},
      {with(0, "2026-12-31T09:05:07z"), 3, "answered_at is not a moment"},
      {with(0, "2026-12-31T09:05:07+9:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-12-31T09:05:07+19:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-12-31T24:00:00+09:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-12-31T09:60:00+09:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-13-01T09:05:07+09:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-02-29T09:05:07+09:00"), 3, "answered_at is not a moment"},  // not a leap year
      {with(0, "2026-04-31T09:05:07+09:00"), 3, "answered_at is not a moment"},
      {with(0, "2026-00-10T09:05:07+09:00"), 3, "answered_at is not a moment"},
      {with(0, "+026-12-31T09:05:07+09:00"), 3, "answered_at is not a moment"},
      // Quoting gone wrong; a quoted line break counts, and the record is
      // named by the line it starts on.
      {header + good + "\"2026-12-31T09:05:07+09:00,3,4\r\n", 3, "a quoted field is not closed"},
      {header + "\"2026-12-31\r\nT09:05:07+09:00\",3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\n" + good +
           "x\r\n",
       2, "answered_at is not a moment"},
      {header + "\"2026\r\n\",3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\n", 2, "answered_at"},
      {header + "\"a\"\r\n\"b\r\n\r\n\"\r\n" + good + "x\r\n", 2, "it has 1 field, not 8"},
      {header + good + "\"2026-12-31T09:05:07+09:00\"x,3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\n", 3,
       "a quoted field goes on after its closing quote"},
      {header + good + "2026-12-31T09:05:07+09:00,3\"4,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\n", 3,
       "a field that is not quoted holds a quote"},
      {header + good + "2026-12-31T09:05:07+09:00,3,4,12,1,1850,2026-12-31T09:04:51+09:00,terminal\r\r\n", 3,
       "front_end is not"},
  };
  for (const Case& c : cases) {
    const record::CsvAnswers read = record::answers_of_csv(c.text);
    // Stops the test if nothing was refused, since the checks after it dereference the error.
    ASSERT_TRUE(read.error) << c.text;
    EXPECT_EQ(read.error->line, c.line) << c.text << "\n" << read.error->what;
    // A search backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the expected words; the rest of it may differ.
    EXPECT_EQ(read.error->what.rfind(c.what, 0), 0u) << c.text << "\n" << read.error->what;
    // Reading is all or nothing: in many cases a good line comes before the bad one, and its
    // answer is still not returned.
    EXPECT_TRUE(read.answers.empty()) << "nothing of a file with a bad line";
  }
  // A line after more quoted line breaks than lines: still counted from the file's lines.
  const record::CsvAnswers late = record::answers_of_csv(header + "\"2026-12-31\n\n\nT09\",3\r\n" + good + "x\n");
  ASSERT_TRUE(late.error);
  EXPECT_EQ(late.error->line, 2u);
  const record::CsvAnswers after = record::answers_of_csv(header + good + good + "x\n");
  ASSERT_TRUE(after.error);
  // Two good lines follow the header, so the bad one is the fourth.
  EXPECT_EQ(after.error->line, 4u);
}

}  // namespace
