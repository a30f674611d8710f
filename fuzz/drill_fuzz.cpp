// The whole drill under any sequence of keys. After every key: the counts
// only rise, a new question never repeats the pair before, and nothing is
// written outside the rows and columns the drill uses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/keys.h"
#include "drill/drill.h"
#include "drill/program.h"
#include "host/key_places.h"
#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"

namespace {

using pc98::KeyCode;

// Each call of the clock's seconds after start-up is one new question.
class CountingHost : public host::ScriptedHost {
 public:
  pc98::TimeOfDay local_time() override {
    ++clock_reads;
    return ScriptedHost::local_time();
  }
  std::size_t clock_reads = 0;
};

// Mostly the keys the drill knows, sometimes any value at all.
KeyCode key_from(std::uint8_t b, std::uint8_t next) {
  static constexpr KeyCode known[] = {
      console::KEY_ENTER, console::KEY_BACKSPACE, console::KEY_F1, console::KEY_Y, console::KEY_SMALL_Y,
      console::KEY_N,     console::KEY_SMALL_N,   *host::key_at("Space"), pc98::make_key(pc98::scan::SHIFT, 0)};
  if (b < 10) return console::KEY_MAIN_DIGITS[b];
  if (b < 20) return console::KEY_PAD_DIGITS[b - 10u];
  if (b < 20 + sizeof known / sizeof known[0]) return known[b - 20u];
  return static_cast<KeyCode>(b << 8 | next);
}

// The cells the drill may write: the glyph rows, the two count lines, the
// prompt and answer field of row 23, the first cell of row 24 (where the
// field's last blank lands after two digits), the hint and the quit prompt.
bool drill_cell(int column, int row) {
  switch (row) {
    case 1:
      return false;
    case 22:
      return column <= 17;
    case 23:
      return column <= 17 || column >= 50;
    case 24:
      return column == 1;
    case 25:
      return column <= 10 || (column >= 16 && column <= 43);
    default:
      return row >= 2 && row <= 21 && column <= 79;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CountingHost host;
  host.keep_bell_screens(false);
  host.set_time_of_day({12, 34, size > 0 ? data[0] % 60 : 0});
  for (std::size_t i = 1; i < size; ++i) host.add_key(key_from(data[i], i + 1 < size ? data[i + 1] : 0));
  host.set_key_delay_ms(size > 1 ? data[1] : 10);

  pc98::Machine m(host);
  services::TickTimer timer(host);
  drill::start_up(m, timer);
  drill::DrillState state{m, timer};
  host.clock_reads = 0;
  drill::Tally last_tally{};
  drill::Question last_question{};
  std::size_t last_clock_reads = 0;
  bool in_drill = true;
  host.on_key_wait([&](const pc98::Screen& s, std::size_t) {
    if (!in_drill) return;
    if (state.tally.correct < last_tally.correct || state.tally.wrong < last_tally.wrong) std::abort();
    if (host.clock_reads != last_clock_reads) {
      if (host.clock_reads != last_clock_reads + 1) std::abort();  // one question per wait at most
      if (last_clock_reads > 0 && state.question.left == last_question.left &&
          state.question.right == last_question.right) {
        std::abort();
      }
    }
    last_tally = state.tally;
    last_question = state.question;
    last_clock_reads = host.clock_reads;
    for (int row = 1; row <= pc98::TEXT_ROWS; ++row) {
      for (int column = 1; column <= pc98::TEXT_COLUMNS; ++column) {
        const pc98::TextCell& c = s.cell(column - 1, row - 1);
        if (drill_cell(column, row)) continue;
        if (!(c == pc98::TextCell{})) std::abort();
      }
    }
  });
  try {
    drill::run_drill(state);
    in_drill = false;
    drill::shut_down(m, timer, state.tally);
  } catch (const host::ScriptExhausted&) {
    // The keys ran out: the run ends here, as a pupil walking away.
  }
  return 0;
}
