// What one picture of the window costs: composing the 640 x 400 screen, and
// composing and presenting it at 2x. The second needs a display (run.sh
// starts Xvfb for it).
#include <benchmark/benchmark.h>

#include "drill/program.h"
#include "host/scripted/scripted_host.h"
#include "host/window/window_host.h"
#include "machine/tick_timer.h"
#include "view/compositor.h"
#include "pc98/machine.h"

namespace {

// The screen as the pupil first sees it: background, box, labels, a question.
pc98::Screen first_question() {
  host::ScriptedHost scripted;
  pc98::Screen shot;
  scripted.on_key_wait([&](const pc98::Screen& s, std::size_t) {
    shot = s;
    throw host::ScriptExhausted(0);
  });
  pc98::Machine m(scripted);
  try {
    drill::run_program(m);
  } catch (const host::ScriptExhausted&) {
  }
  return shot;
}

void compose_frame(benchmark::State& state) {
  const pc98::Screen screen = first_question();
  view::PixelFrame frame;
  std::uint64_t t = 0;
  for (auto _ : state) {
    view::compose_pixels(screen, t++, frame);
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(compose_frame)->Unit(benchmark::kMicrosecond);

void present_frame_at_2x(benchmark::State& state) {
  const pc98::Screen screen = first_question();
  try {
    host::window::WindowHost host(2, true);
    for (auto _ : state) host.present(screen);
  } catch (const host::window::WindowUnavailable& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(present_frame_at_2x)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
