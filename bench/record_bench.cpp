// CPU cost of the record screen over a record as large as years of practice
// (large_record.h), summarized, then drawn.
#include <benchmark/benchmark.h>

#include "host/scripted/scripted_host.h"
#include "large_record.h"
#include "pc98/machine.h"
#include "record/screen.h"

namespace {

using bench::large_record;
using bench::LargeRecord;

void BM_SummarizeRecord(benchmark::State& state) {
  const LargeRecord& r = large_record();
  for (auto _ : state) {
    record::RecordSummary s = record::summarize(r.answers, r.sessions);
    benchmark::DoNotOptimize(s);
  }
  state.counters["answers"] = static_cast<double>(r.answers.size());
}
BENCHMARK(BM_SummarizeRecord)->Unit(benchmark::kMillisecond);

void BM_DrawRecord(benchmark::State& state) {
  const record::RecordSummary s = record::summarize(large_record().answers, large_record().sessions);
  host::ScriptedHost host;
  pc98::Machine m(host);
  for (auto _ : state) {
    record::draw_record(m, s);
    benchmark::DoNotOptimize(m.screen().cells);
  }
}
BENCHMARK(BM_DrawRecord);

// What a front end waits for before it shows the screen: the record read
// into the summary, and the summary drawn.
void BM_SummarizeAndDrawRecord(benchmark::State& state) {
  const LargeRecord& r = large_record();
  host::ScriptedHost host;
  pc98::Machine m(host);
  for (auto _ : state) {
    record::draw_record(m, record::summarize(r.answers, r.sessions));
    benchmark::DoNotOptimize(m.screen().cells);
  }
}
BENCHMARK(BM_SummarizeAndDrawRecord)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
