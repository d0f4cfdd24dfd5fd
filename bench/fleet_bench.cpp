// A fleet of real sessions at the default population: CPU-seconds per active player-day, and how
// the wall time falls from one worker to all cores. Arg: workers (1, then all cores).
#include <benchmark/benchmark.h>

#include <ctime>

#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"

namespace {

constexpr std::uint64_t kPlayers = 60;
constexpr int kDays = 7;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void Fleet(benchmark::State& state) {
  const fleet::Population population;
  fleet::WorldInputs inputs;
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  const fleet::FleetSettings settings{kPlayers, kDays, 1, 0};
  double cpu = 0, activeDays = 0;
  for (auto _ : state) {
    const double before = CpuSeconds();
    const fleet::Aggregate all =
        fleet::Workers(static_cast<int>(state.range(0))).Run(0, kPlayers, [&](std::uint64_t player) {
          fleet::GameSession sessions(inputs);
          return fleet::Life(population, settings, player).Live(sessions);
        });
    cpu += CpuSeconds() - before;
    for (const auto& p : all.rows())
      for (int d = 0; d < kDays; ++d) activeDays += p.ActiveOn(d) ? 1 : 0;
  }
  state.counters["cpu_s_per_active_player_day"] = benchmark::Counter(cpu / activeDays);
  state.counters["active_player_days"] = benchmark::Counter(activeDays, benchmark::Counter::kAvgIterations);
  state.counters["workers"] = static_cast<double>(state.range(0));
}

}  // namespace

BENCHMARK(Fleet)
    ->Arg(1)
    ->Arg(fleet::Workers::Cores())
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_MAIN();
