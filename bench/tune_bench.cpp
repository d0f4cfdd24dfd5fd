// A fixed search on the real game: two knobs (SDK_adTimerInter 15-90 by 15, Default.Inter.StartFromSession
// 1-3), --budget 30 --players 1000 --days 14 --holdout 2000, as `howl tune` runs it: the wall time and
// the CPU-seconds. BENCH_BRIEF=1 (CI) plays a smoke size only: 3 candidates, 30 players, 2 days.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "quintara/utils/ShippedResources.h"
#include "tune/CandidateFleet.h"
#include "tune/Tuner.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

bool Brief() {
  const char* brief = std::getenv("BENCH_BRIEF");
  return brief && std::string(brief) == "1";
}

void Search(benchmark::State& state) {
  const tune::SearchSpaceReading reading = tune::ReadSearchSpace(R"({"knobs": [
    {"ads": "Configs.Config.SDK_adTimerInter", "min": 15, "max": 90, "step": 15},
    {"ads": "Default.Inter.StartFromSession", "values": [1, 2, 3]}]})");
  if (!reading.space) {
    state.SkipWithError("the space does not read");
    return;
  }
  const tune::SearchSpace& space = *reading.space;
  const auto shipped = quintara::ShippedResource("AdsConfig");
  const tune::CandidateBuilder builder(space, nlohmann::json::parse(std::string(*shipped)),
                                       nlohmann::json::object());
  tune::TuneOptions options;
  if (Brief()) {
    options.players = 30, options.days = 2, options.holdout = 30, options.budget = 3;
  } else {
    options.players = 1000, options.days = 14, options.holdout = 2000, options.budget = 30;
  }
  fleet::WorldInputs world;
  world.profile = fleet::DefaultEconomics();
  double cpu = 0, lives = 0;
  for (auto _ : state) {
    tune::GameFleet fleet(world, fleet::Workers::Cores());
    const double before = CpuSeconds();
    const tune::TuneResult result = tune::Tuner(space, builder, fleet, {}, options).Run();
    cpu += CpuSeconds() - before;
    lives += static_cast<double>(result.lives);
    state.SetLabel(result.verdict == tune::Verdict::Ship ? "ship" : "keep_base");
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["player_lives"] = benchmark::Counter(lives, benchmark::Counter::kAvgIterations);
  state.counters["workers"] = fleet::Workers::Cores();
}

}  // namespace

BENCHMARK(Search)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK_MAIN();
