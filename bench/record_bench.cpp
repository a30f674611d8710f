// CPU cost of the record screen over a record as large as years of practice:
// 250,000 answers in 2,500 drills over 125 days, summarized, then drawn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"
#include "record/screen.h"

namespace {

struct Record {
  std::vector<record::Answer> answers;
  std::vector<record::Session> sessions;
};

// Drills of 100 answers, twenty a day, each fact picked by a linear
// congruential step, one answer in eight wrong and one wrong in two retried.
const Record& large_record() {
  static const Record r = [] {
    constexpr std::int64_t DAY_MS = 86'400'000;
    constexpr std::int64_t FIRST_DAY_MS = 1'767'193'200'000;  // 2026-01-01 00:00 in Tokyo
    Record out;
    out.answers.reserve(250'000);
    std::uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1'103'515'245u + 12'345u, seed >> 16; };
    for (int d = 0; d < 2'500; ++d) {
      record::Session s;
      s.started = {FIRST_DAY_MS + d / 20 * DAY_MS + 9 * 3'600'000 + d % 20 * 1'800'000, 540};
      std::int64_t now = s.started.unix_ms;
      while (s.correct + s.wrong < 100) {
        const std::uint32_t fact = next() % 100;
        const bool wrong = next() % 8 == 0;
        for (int attempt = 0; attempt < (wrong && next() % 2 == 0 ? 2 : 1) && s.correct + s.wrong < 100; ++attempt) {
          record::Answer a;
          now += 4'000;
          a.answered_at = {now, 540};
          a.left = static_cast<std::uint8_t>(fact / 10);
          a.right = static_cast<std::uint8_t>(fact % 10);
          a.correct = !wrong || attempt == 1;
          a.session_started = s.started;
          out.answers.push_back(a);
          ++(a.correct ? s.correct : s.wrong);
        }
      }
      s.score = static_cast<std::uint16_t>(s.correct);
      out.sessions.push_back(s);
    }
    return out;
  }();
  return r;
}

void BM_SummarizeRecord(benchmark::State& state) {
  const Record& r = large_record();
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
  const Record& r = large_record();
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
