// The fleet report page: its size in bytes for a 10,000-player fleet with three arms (the goal is
// under 2 MB; the figures do not grow with players, only with days and arms), and the time to write
// it. Arg: calendar days (30, the default run, and 365, the longest). With HOWL_BENCH_PAGE=FILE the
// 30-day page is also written there, for tests/browser/check_reports to time in headless Chromium
// (the goal: drawn in under 2 s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>

#include "../tests/report/SyntheticFigures.h"
#include "report/FleetReport.h"

namespace {

void FleetReportOfThreeArms(benchmark::State& state) {
  const int days = static_cast<int>(state.range(0));
  const nlohmann::ordered_json figures =
      testing_support::SyntheticArms(10'000, days, {"control", "timer60", "no_inter"},
                                     std::vector<std::pair<double, double>>(16, {0.01, 0.03}));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string html =
        report::FleetReportHtml(figures, {"howl fleet --players 10000 --arm ...", "bench"});
    bytes = html.size();
    benchmark::DoNotOptimize(html.data());
  }
  state.counters["page_bytes"] = benchmark::Counter(static_cast<double>(bytes));
  state.counters["page_MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6);
  if (days <= 30 && bytes >= 2'000'000) state.SkipWithError("the page of a 30-day fleet is 2 MB or more");
  if (const char* file = std::getenv("HOWL_BENCH_PAGE"); file && days == 30)
    std::ofstream(file, std::ios::binary)
        << report::FleetReportHtml(figures, {"howl fleet --players 10000 --arm ...", "bench"});
}
BENCHMARK(FleetReportOfThreeArms)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
