// CPU cost of the drill itself on the scripted host: a whole question cycle,
// painting a question, and painting one glyph.
#include <benchmark/benchmark.h>

#include "console/keys.h"
#include "drill/drill.h"
#include "drill/program.h"
#include "glyph/painter.h"
#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"
#include "services/screen_services.h"

namespace {

// One cycle: new question, two digits typed and echoed, Enter, judged
// right, counted and repainted, and the key that moves on.
void BM_QuestionCycle(benchmark::State& state) {
  constexpr int QUESTIONS = 1000;
  host::ScriptedHost host;
  host.keep_bell_screens(false);
  host.set_key_delay_ms(230);
  pc98::Machine m(host);
  services::TickTimer timer(host);
  drill::start_up(m, timer);
  int left = QUESTIONS;
  drill::DrillState* current = nullptr;
  host.on_key_wait([&](const pc98::Screen&, std::size_t) {
    if (host.keys_left() > 0) return;
    if (left-- == 0) {
      host.add_keys({console::KEY_F1, console::KEY_SMALL_Y});
      return;
    }
    const int product = current->question.left * current->question.right;
    host.add_keys({console::KEY_MAIN_DIGITS[static_cast<std::size_t>(product / 10)],
                   console::KEY_MAIN_DIGITS[static_cast<std::size_t>(product % 10)], console::KEY_ENTER,
                   pc98::key_for_ascii(' ')});
  });
  for (auto _ : state) {
    drill::DrillState d{m, timer};
    current = &d;
    left = QUESTIONS;
    drill::run_drill(d);
    benchmark::DoNotOptimize(d.tally);
  }
  state.counters["per_question"] =
      benchmark::Counter(QUESTIONS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuestionCycle)->Unit(benchmark::kMillisecond);

void BM_ShowQuestion(benchmark::State& state) {
  host::ScriptedHost host;
  pc98::Machine m(host);
  services::enter_graphics_mode(m);
  std::uint16_t n = 0;
  for (auto _ : state) {
    drill::show_question(m, n % 10, n / 10 % 10);
    ++n;
  }
  benchmark::DoNotOptimize(m.screen().cells);
}
BENCHMARK(BM_ShowQuestion);

void BM_DrawGlyph(benchmark::State& state) {
  host::ScriptedHost host;
  pc98::Machine m(host);
  services::enter_graphics_mode(m);
  for (auto _ : state) glyph::draw_glyph(m, glyph::glyph_digit[8], glyph::ANSWER_ONES_COLUMN, glyph::GLYPH_TOP_ROW, 6);
  benchmark::DoNotOptimize(m.screen().cells);
}
BENCHMARK(BM_DrawGlyph);

}  // namespace

BENCHMARK_MAIN();
