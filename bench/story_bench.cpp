// One whole story playthrough, chapters 1 to 10 from a fresh install, played by the autopilot on
// the headless engine. Reports game seconds simulated per wall second (target: at least 2,000).
#include <benchmark/benchmark.h>

#include "engine/Runner.h"
#include "scenes/Playthrough.h"

namespace {

void WholeStory(benchmark::State& state) {
  double gameSeconds = 0;
  bool won = true;
  for (auto _ : state) {
    engine::Runner runner;  // a fresh install: the store is in memory
    scenes::PlaySummary summary =
        scenes::Playthrough(runner, {.chapters = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, .openWorldSeconds = 0})
            .Run();
    gameSeconds += summary.gameSeconds;
    won = won && summary.succeeded();
  }
  if (!won) state.SkipWithError("the autopilot did not win every chapter");
  state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["game_s_per_story"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(WholeStory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
