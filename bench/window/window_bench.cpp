// What one picture of the window costs: composing the 640 x 400 screen;
// scaling it to the sizes a window shows it at; composing and presenting it
// at 2x, at 1.5x and at full screen on 4K. Those need a display (run.sh
// starts Xvfb for them, the last on a 3840 x 2160 one).
#include <benchmark/benchmark.h>

#include "drill/program.h"
#include "host/front_end.h"
#include "host/scripted/scripted_host.h"
#include "host/window/window_host.h"
#include "machine/tick_timer.h"
#include "view/compositor.h"
#include "view/scaler.h"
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
  } catch (const host::Unavailable& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(present_frame_at_2x)->Unit(benchmark::kMicrosecond)->UseRealTime();

void present_frame_at_1_5x(benchmark::State& state) {
  const pc98::Screen screen = first_question();
  try {
    host::window::WindowHost host(1.5, true);
    for (auto _ : state) host.present(screen);
  } catch (const host::Unavailable& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(present_frame_at_1_5x)->Unit(benchmark::kMicrosecond)->UseRealTime();

void present_frame_full_screen_4k(benchmark::State& state) {
  const pc98::Screen screen = first_question();
  try {
    host::window::WindowHost host(1, true);
    host.toggle_full_screen();
    // The first window SDL makes has the id 1; the X server sizes it a
    // moment after it is asked to.
    SDL_Window* window = SDL_GetWindowFromID(1);
    int w = 0, h = 0;
    for (int i = 0; i < 200 && window != nullptr && !(w == 3840 && h == 2160); ++i) {
      SDL_PumpEvents();
      SDL_Delay(10);
      SDL_GetWindowSize(window, &w, &h);
    }
    if (w != 3840 || h != 2160) {
      state.SkipWithError("the display is not 3840 x 2160");
      return;
    }
    for (auto _ : state) host.present(screen);
  } catch (const host::Unavailable& e) {
    state.SkipWithError(e.what());
  }
}
BENCHMARK(present_frame_full_screen_4k)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The scaler alone, to the picture of a window at 1x and at 1.5x, of a
// phone's page (1168 x 730), and of full screen on 1920 x 1080 (2.7x) and on
// 3840 x 2160 (5.4x).
void scale_frame(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  view::PixelFrame frame;
  view::compose_pixels(first_question(), 0, frame);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  view::Scaler scaler;
  for (auto _ : state) {
    scaler.draw(frame, {out.data(), width, height, std::ptrdiff_t{width} * 4, view::PixelOrder::XRGB});
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(scale_frame)
    ->Args({640, 400})
    ->Args({960, 600})
    ->Args({1168, 730})
    ->Args({1728, 1080})
    ->Args({3456, 2160})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
