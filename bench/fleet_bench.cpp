// A fleet of real sessions at the default population: CPU-seconds per active player-day, and how
// the wall time falls from one worker to all cores with the lives handed out longest first. Arg:
// workers (1, then all cores). Besides the measured efficiency (the one-worker wall time over N times
// the N-worker one, on a machine that may be shared), how busy the workers were (their CPU time over N
// times the wall time), the list-scheduling model's efficiency from the
// players' expected work, longest first as played and in index order for comparison.
// BENCH_BRIEF=1 makes the fleet small.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <queue>
#include <string>
#include <vector>

#include "fleet/distribute/ExpectedWork.h"
#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"

namespace {

bool Brief() {
  const char* brief = std::getenv("BENCH_BRIEF");
  return brief && std::string(brief) == "1";
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The total work over `workers` times the time the last worker finishes, when each idle worker takes
// the next player of `order`.
double ModelEfficiency(const std::vector<double>& work, const std::vector<std::uint64_t>& order,
                       int workers) {
  std::priority_queue<double, std::vector<double>, std::greater<>> freeAt;
  for (int w = 0; w < workers; ++w) freeAt.push(0);
  double total = 0, end = 0;
  for (std::uint64_t i : order) {
    const double at = freeAt.top() + work[i];
    freeAt.pop();
    freeAt.push(at);
    total += work[i];
    end = std::max(end, at);
  }
  return end > 0 ? total / (workers * end) : 1;
}

double oneWorkerWall = 0;

void Fleet(benchmark::State& state) {
  const std::uint64_t players = Brief() ? 16 : 300;
  const int days = Brief() ? 2 : 30, workers = static_cast<int>(state.range(0));
  const fleet::Population population;
  fleet::WorldInputs inputs;
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  const fleet::FleetSettings settings{players, days, 1, 0};
  const fleet::ExpectedWork work(
      {0, players},
      [&](std::uint64_t player) {
        return static_cast<double>(fleet::Life(population, settings, player).ExpectedWorkMs());
      },
      0);
  double cpu = 0, wall = 0, activeDays = 0;
  for (auto _ : state) {
    const double before = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const fleet::Aggregate all =
        fleet::Workers(workers, work.LongestFirst()).Run(0, players, [&](std::uint64_t player) {
          fleet::GameSession sessions(inputs);
          return fleet::Life(population, settings, player).Live(sessions);
        });
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += CpuSeconds() - before;
    for (const auto& p : all.rows())
      for (int d = 0; d < days; ++d) activeDays += p.ActiveOn(d) ? 1 : 0;
  }
  if (workers == 1) oneWorkerWall = wall;
  std::vector<double> each(players);
  std::vector<std::uint64_t> byIndex(players);
  for (std::uint64_t i = 0; i < players; ++i) {
    each[i] = work.Within({i, 1}).Total();
    byIndex[i] = i;
  }
  state.counters["cpu_s_per_active_player_day"] = benchmark::Counter(cpu / activeDays);
  state.counters["active_player_days"] = benchmark::Counter(activeDays, benchmark::Counter::kAvgIterations);
  state.counters["workers"] = workers;
  if (oneWorkerWall > 0) state.counters["efficiency"] = oneWorkerWall / (workers * wall);
  // The share of the workers' time spent playing: what is left of the efficiency once idle workers are
  // counted out is the cost of a player-day rising as more cores run at once.
  state.counters["busy"] = cpu / (workers * wall);
  state.counters["model_longest_first"] = ModelEfficiency(each, work.LongestFirst(), workers);
  state.counters["model_index_order"] = ModelEfficiency(each, byIndex, workers);
}

}  // namespace

BENCHMARK(Fleet)
    ->Arg(1)
    ->Arg(fleet::Workers::Cores())
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_MAIN();
