/*
 * Asks questions until the pupil confirms the end, with all lasting state in one DrillState. For
 * each question run_drill reads and judges answers until the product is typed or F1 breaks off,
 * and the two outcome functions count, repaint and tell the listener. A question stays after a
 * wrong answer, so it can raise the wrong count several times. The listener hears of each
 * judgement before the next key is read.
 */
#include "drill/drill.h"

#include <cstring>

#include "console/answer_field.h"
#include "console/keys.h"
#include "console/text.h"
#include "drill/messages.h"
#include "glyph/painter.h"
#include "services/screen_services.h"

namespace drill {

namespace {
constexpr std::size_t ANSWER_TEXT_SIZE = 10;

std::uint16_t count_up(std::uint16_t count) { return count == UINT16_MAX ? count : static_cast<std::uint16_t>(count + 1); }

// The question in one colour, in the order the pupil sees it change.
void paint_question(pc98::Machine& m, const Question& q, std::int16_t colour) {
  glyph::draw_right_operand(m, static_cast<std::int16_t>(q.right), colour);
  glyph::draw_glyph(m, glyph::glyph_times, glyph::TIMES_COLUMN, glyph::GLYPH_TOP_ROW, colour);
  glyph::draw_left_operand(m, static_cast<std::int16_t>(q.left), colour);
  glyph::draw_glyph(m, glyph::glyph_equals, glyph::EQUALS_COLUMN, glyph::GLYPH_TOP_ROW, colour);
}

void show_count(pc98::Machine& m, std::int16_t colour, std::int16_t row, const SjisText& format, std::uint16_t count) {
  services::set_text_color(m, colour);
  services::locate(m, 0, row);
  // The count is widened to 32 bits on the way, so 65535 shows as such and not as -1.
  console::print_format(m, format.sjis, count);
}
}  // namespace

void show_question(pc98::Machine& m, std::uint16_t right, std::uint16_t left) {
  using namespace glyph;
  // Both answer places are blanked first, or the last answer would stand beside the new question.
  draw_glyph(m, glyph_blank, ANSWER_TENS_COLUMN, GLYPH_TOP_ROW, services::COLOUR_YELLOW);
  draw_glyph(m, glyph_blank, ANSWER_ONES_COLUMN, GLYPH_TOP_ROW, services::COLOUR_YELLOW);
  paint_question(m, Question{right, left, 0, 0}, services::COLOUR_YELLOW);
}

// The listener told of the answer judged, once the screen that shows it is
// seen: what the listener does then (the record's write) comes after it.
void tell_judged(DrillState& d, std::int16_t answer, bool right) {
  if (d.listener == nullptr) return;
  d.computer.show_screen();
  d.listener->answer_judged(d.question.left, d.question.right, answer, right);
}

pc98::KeyCode on_correct(DrillState& d, std::uint16_t right, std::uint16_t left) {
  d.tally.correct = count_up(d.tally.correct);
  show_count(d.computer, services::COLOUR_WHITE, CORRECT_ROW, MSG_CORRECT_COUNT, d.tally.correct);
  paint_question(d.computer, Question{right, left, 0, 0}, services::COLOUR_YELLOW);
  // A right answer is the product.
  tell_judged(d, static_cast<std::int16_t>(right * left), true);
  // Holds the finished equation on the screen until a key comes. The key is handed back because
  // run_drill takes F1 here as a wish to quit.
  return console::read_key(d.computer);
}

void on_wrong(DrillState& d, std::int16_t answer) {
  pc98::Machine& m = d.computer;
  d.tally.wrong = count_up(d.tally.wrong);
  show_count(m, services::COLOUR_RED, WRONG_ROW, MSG_WRONG_COUNT, d.tally.wrong);
  paint_question(m, d.question, services::COLOUR_BLACK);
  glyph::draw_answer(m, answer, services::COLOUR_BLACK);
  // Told while question and answer are painted black, before the beeps and the red repaint.
  tell_judged(d, answer, false);
  console::beep(m);
  console::beep(m);
  paint_question(m, d.question, services::COLOUR_RED);
  glyph::draw_answer(m, answer, services::COLOUR_RED);
  // The same question is announced again, so that the next answer's time starts after this
  // feedback and not at the first showing.
  if (d.listener != nullptr) d.listener->question_shown(d.question.left, d.question.right);
}

void run_drill(DrillState& d) {
  pc98::Machine& m = d.computer;
  bool want_quit = false;
  do {
    next_question(m, d.timer, d.question);
    show_question(m, d.question.right, d.question.left);
    if (d.listener != nullptr) d.listener->question_shown(d.question.left, d.question.right);
    bool answered = false;
    while (!answered) {
      // Fresh zeros for each try, because read_answer copies only the typed digits and no
      // terminator. If "12" were still there when "7" is typed, the bytes would read "72"; with
      // zeros behind it, parse_int gives 7.
      char answer_text[ANSWER_TEXT_SIZE] = {};
      if (console::read_answer(m, answer_text, ANSWER_FIELD_COLUMN, ANSWER_FIELD_ROW, ANSWER_DIGITS,
                               console::ENTER_WHEN_ANY) == console::ANSWER_BROKEN_OFF) {
        // F1 leaves the question unjudged: neither count goes up and the listener is told nothing.
        want_quit = true;
        break;
      }
      const std::int16_t answer = console::parse_int(answer_text, ANSWER_DIGITS);
      glyph::draw_answer(m, answer, services::COLOUR_YELLOW);
      // Two digits give 0 to 99, so the cast to unsigned changes no value, and "07" counts as 7.
      const bool right = static_cast<std::uint16_t>(answer) == d.question.product();
      if (right) {
        answered = true;
        if (on_correct(d, d.question.right, d.question.left) == console::KEY_F1) want_quit = true;
      } else {
        on_wrong(d, answer);
      }
    }
    // F1 leads here both in place of an answer and as the key pressed after a right one.
    if (want_quit) {
      services::set_text_color(m, services::COLOUR_WHITE);
      services::locate(m, PROMPT_COLUMN, PROMPT_ROW);
      console::print_text(m, MSG_QUIT_PROMPT.sjis);
      // After N the outer loop goes on to next_question, even where F1 broke off a question still
      // unanswered.
      if (console::ask_yes_no(m) == console::ANSWER_NO) {
        want_quit = false;
        services::locate(m, PROMPT_COLUMN, PROMPT_ROW);
        console::print_text(m, QUIT_PROMPT_BLANKS);
      }
    }
  } while (!want_quit);
}

}  // namespace drill
