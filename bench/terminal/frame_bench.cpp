// CPU cost of kuku's start before its first frame goes out: the drill's
// start-up screen drawn on a fresh machine, and that screen turned into
// terminal cells.
#include <benchmark/benchmark.h>

#include <memory>

#include "drill/program.h"
#include "host/scripted/scripted_host.h"
#include "host/terminal/cell_picture.h"
#include "pc98/machine.h"
#include "services/tick_timer.h"

namespace {

void BM_StartUpScreen(benchmark::State& state) {
  host::ScriptedHost host;
  for (auto _ : state) {
    auto m = std::make_unique<pc98::Machine>(host);
    services::TickTimer timer(host);
    drill::start_up(*m, timer);
    benchmark::DoNotOptimize(m->screen().pixels.data());
  }
}
BENCHMARK(BM_StartUpScreen)->Unit(benchmark::kMicrosecond);

void BM_ComposeStartUpCells(benchmark::State& state) {
  host::ScriptedHost host;
  pc98::Machine m(host);
  services::TickTimer timer(host);
  drill::start_up(m, timer);
  auto frame = std::make_unique<host::terminal::CellFrame>();
  for (auto _ : state) {
    host::terminal::compose_cells(m.screen(), host::terminal::ColourDepth::Colours256, *frame);
    benchmark::DoNotOptimize(frame->data());
  }
}
BENCHMARK(BM_ComposeStartUpCells)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
