// What one picture of the window costs: composing the 640 x 400 screen;
// scaling it to the sizes a window shows it at; composing and presenting it
// at 2x, at 1.5x and at full screen on 4K, where every row changes and where
// a digit is typed. Those need a display (run.sh starts Xvfb for them, the
// last on a 3840 x 2160 one).
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>

#include "drill/program.h"
#include "host/front_end.h"
#include "host/scripted/scripted_host.h"
#include "host/window/window_host.h"
#include "services/tick_timer.h"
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

// Two screens whose pictures differ in every row: the first question, and
// it with the field's colours changed. Presenting them by turns costs what
// a frame costs that changes wholly.
std::array<pc98::Screen, 2> every_row_changed() {
  std::array<pc98::Screen, 2> screens{first_question(), first_question()};
  for (std::uint8_t& p : screens[1].pixels) p ^= 1;
  return screens;
}

// The first question, and it with a digit typed: the frame most often shown.
std::array<pc98::Screen, 2> digit_typed() {
  std::array<pc98::Screen, 2> screens{first_question(), first_question()};
  pc98::Screen& typed = screens[1];
  typed.cell(typed.cursor_cell_x, typed.cursor_cell_y).code = '7';
  return screens;
}

// How many of the picture's rows differ between the two screens.
int rows_changed(const std::array<pc98::Screen, 2>& screens) {
  view::PixelFrame a, b;
  view::compose_pixels(screens[0], 0, a);
  view::compose_pixels(screens[1], 0, b);
  int changed = 0;
  for (int y = 0; y < pc98::GRAPHICS_HEIGHT; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * pc98::GRAPHICS_WIDTH;
    changed += std::memcmp(a.data() + at, b.data() + at, pc98::GRAPHICS_WIDTH * 4) != 0;
  }
  return changed;
}

// Presents the two screens by turns, at `scale` (0 for full screen, on a
// 3840 x 2160 display).
void present_by_turns(benchmark::State& state, double scale, const std::array<pc98::Screen, 2>& screens) {
  state.counters["rows_changed"] = rows_changed(screens);
  try {
    host::window::WindowHost host(scale == 0 ? 1 : scale, true);
    if (scale == 0) {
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
    }
    host.present(screens[1]);
    std::size_t turn = 0;
    for (auto _ : state) host.present(screens[turn++ % 2]);
  } catch (const host::Unavailable& e) {
    state.SkipWithError(e.what());
  }
}

void present_frame_at_2x(benchmark::State& state) { present_by_turns(state, 2, every_row_changed()); }
BENCHMARK(present_frame_at_2x)->Unit(benchmark::kMicrosecond)->UseRealTime();

void present_frame_at_1_5x(benchmark::State& state) { present_by_turns(state, 1.5, every_row_changed()); }
BENCHMARK(present_frame_at_1_5x)->Unit(benchmark::kMicrosecond)->UseRealTime();

void present_digit_typed_at_1_5x(benchmark::State& state) { present_by_turns(state, 1.5, digit_typed()); }
BENCHMARK(present_digit_typed_at_1_5x)->Unit(benchmark::kMicrosecond)->UseRealTime();

void present_frame_full_screen_4k(benchmark::State& state) { present_by_turns(state, 0, every_row_changed()); }
BENCHMARK(present_frame_full_screen_4k)->Unit(benchmark::kMicrosecond)->UseRealTime();

void present_digit_typed_full_screen_4k(benchmark::State& state) { present_by_turns(state, 0, digit_typed()); }
BENCHMARK(present_digit_typed_full_screen_4k)->Unit(benchmark::kMicrosecond)->UseRealTime();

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
