/*
 * Composes the drill screen, runs the drill on it and closes with the score. run_program owns the
 * tick timer and lends it to start_up, the drill state and shut_down in turn. Colour and line
 * style persist on the machine between calls, so the order of drawing matters: the background
 * fills the whole layer and must precede the box.
 */
#include "drill/program.h"

#include "console/text.h"
#include "drill/messages.h"
#include "drill/score.h"
#include "services/dos.h"
#include "services/screen_services.h"

namespace drill {

namespace {
using namespace services;

// Ten yellow rectangles, each a little wider and flatter than the one before,
// leave two tapered wedges once the black box covers the first.
void draw_answer_box(pc98::Machine& m) {
  set_draw_color(m, COLOUR_YELLOW);
  // At i = 0 the box spans x 391-591 and y 352-367; at i = 9 it spans x 382-600 but only y
  // 358-361, so the yellow outside x 391-591 narrows towards both tips.
  for (std::int16_t i = 0; i < 10; ++i) {
    draw_box(m, static_cast<std::int16_t>(391 - i), static_cast<std::int16_t>(367 - i),
             static_cast<std::int16_t>(591 + i), static_cast<std::int16_t>(352 + i), 1);
  }
  set_draw_color(m, COLOUR_BLACK);
  draw_box(m, 391, 367, 591, 352, 1);
}

void draw_labels(pc98::Machine& m) {
  locate(m, 50, ANSWER_FIELD_ROW);
  console::print_text(m, MSG_ENTER_ANSWER.sjis);  // in the colour the mode selection left: white
  set_text_color(m, COLOUR_WHITE);
  locate(m, 0, CORRECT_ROW);
  console::print_text(m, MSG_CORRECT_LABEL.sjis);
  set_text_color(m, COLOUR_RED);
  locate(m, 0, WRONG_ROW);
  console::print_text(m, MSG_WRONG_LABEL.sjis);
  set_text_color(m, COLOUR_WHITE_REVERSE);
  locate(m, 0, PROMPT_ROW);
  console::print_text(m, MSG_F1_QUITS.sjis);
}
}  // namespace

void draw_background(pc98::Machine& m) {
  set_draw_color(m, COLOUR_BLUE);
  for (std::int16_t y = 0; y < pc98::GRAPHICS_HEIGHT; ++y) {
    // The two masks are bitwise opposites, so the lit pixels shift by one from row to row.
    set_line_style(m, y % 2 == 0 ? 0x5555 : 0xAAAA);
    draw_line(m, 0, y, pc98::GRAPHICS_WIDTH - 1, y);
  }
  // Back to a solid line, or lines drawn later would come out dotted.
  set_line_style(m, 0xFFFF);
}

std::uint16_t clock_seconds(pc98::Machine& m) {
  const pc98::TimeOfDay t = dos_get_time(m);
  // "hh:mm:ss", each two digits.
  char text[9] = {};
  // The remainders hold each part to two digits, so the text fits its 9 bytes with the closing
  // zero; 09:05:37 puts "37" at offset 6.
  const int parts[] = {t.hour % 100, t.minute % 100, t.second % 100};
  for (int i = 0; i < 3; ++i) {
    text[3 * i] = static_cast<char>('0' + parts[i] / 10);
    text[3 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    if (i < 2) text[3 * i + 2] = ':';
  }
  return static_cast<std::uint16_t>(console::parse_int(text + 6, 2));
}

void start_up(pc98::Machine& m, TickTimer& timer) {
  enter_graphics_mode(m);
  clear_screen(m, CLEAR_BOTH_LAYERS);
  hide_function_keys(m);
  timer.tick_set(clock_seconds(m));
  timer.timer_start();
  set_cursor_visible(m, 0);
  draw_background(m);
  draw_answer_box(m);
  draw_labels(m);
}

void shut_down(pc98::Machine& m, TickTimer& timer, const Tally& tally) {
  timer.timer_stop();
  clear_screen(m, CLEAR_BOTH_LAYERS);
  show_score(m, tally, COLOUR_YELLOW);
  console::read_char_no_echo(m);
  clear_screen(m, CLEAR_BOTH_LAYERS);
}

Tally run_program(pc98::Machine& m, Listener* listener) {
  TickTimer timer(m.host());
  start_up(m, timer);
  DrillState state{m, timer};
  state.listener = listener;
  run_drill(state);
  // Told before shut_down, which waits for a key, so the listener has the result without that
  // wait.
  if (listener != nullptr) listener->drill_ended(state.tally, score_percent(state.tally));
  shut_down(m, timer, state.tally);
  return state.tally;
}

}  // namespace drill
