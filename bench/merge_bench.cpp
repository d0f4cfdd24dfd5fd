// `howl fleet merge` at scale: part files of made-up players shaped like a 30-day fleet's (about six
// sessions each, a handful of ad cells and gaps per session), read on every core, checked and put
// together, then the figures computed. Args: parts, players per part (a tenth of a million players,
// then a million). The files go to BENCH_DIR (by
// default /dev/shm when it exists, so the disk is spared) and are removed afterwards, unless
// BENCH_KEEP=1 (to merge them with `howl fleet merge`, say, and compare two builds' outputs).
// BENCH_BRIEF=1 makes the fleet small.
#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fleet/distribute/PartMerge.h"
#include "fleet/distribute/Workers.h"
#include "fleet/life/KeyedRandom.h"
#include "fleet/output/FleetOutput.h"

namespace {

constexpr int kDays = 30;
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

fleet::PlayerRow MadeUpPlayer(std::uint64_t index) {
  std::uint64_t state = fleet::KeyedRandom::Mix(index + 1);
  auto next = [&](std::uint64_t below) {
    state = fleet::KeyedRandom::Mix(state);
    return static_cast<std::int64_t>(state % below);
  };
  fleet::PlayerRow p;
  p.index = index;
  p.tier = static_cast<int>(next(3));
  p.installMs = next(kDayMs);
  p.thresholdFiredOn.assign(fleet::kThresholds, -1);
  for (int k = 0; k < fleet::kChapters; ++k)
    p.chapterWonOn[static_cast<std::size_t>(k)] = next(4) == 0 ? -1 : 0;
  const int sessions = 1 + static_cast<int>(next(11));  // six on average
  for (int s = 0; s < sessions; ++s) {
    fleet::SessionRow row;
    row.day = s == 0 ? 0 : static_cast<int>(next(kDays - 1));
    row.startMs = p.installMs + row.day * kDayMs + next(kDayMs / 2);
    row.calendarDay = static_cast<int>(row.startMs / kDayMs);
    row.lengthMs = 60'000 + next(900'000);
    for (int cell = 0; cell < 5; ++cell) {
      const auto f = static_cast<std::size_t>(next(fleet::kFormats)), n = static_cast<std::size_t>(next(2));
      row.impressions[f][n] += static_cast<int>(next(6));
      row.revenueMicros[f][n] += next(40'000);
      row.loads[f][n] += 1 + static_cast<int>(next(6));
      row.fills[f][n] += static_cast<int>(next(5));
    }
    for (auto& shows : row.showRequests) shows = static_cast<int>(next(8));
    row.fullScreen = static_cast<int>(next(8));
    for (int g = 0; g < row.fullScreen - 1; ++g)
      row.gapsMs.push_back(static_cast<std::int32_t>(next(60'000)));
    row.earlyAd = next(2) == 1;
    row.rewardedOffers = static_cast<int>(next(10));
    row.rewardedTaken = static_cast<int>(next(row.rewardedOffers + 1));
    row.rewardedCompleted = row.rewardedTaken;
    p.sessions.push_back(std::move(row));
  }
  return p;
}

std::filesystem::path Folder() {
  if (const char* dir = std::getenv("BENCH_DIR")) return dir;
  return std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
}

// Writes `parts` part files of `players` players each, on every core; returns their paths.
std::vector<std::filesystem::path> WriteParts(const std::filesystem::path& dir, int parts,
                                              std::uint64_t players) {
  const fleet::FleetSettings settings{players * static_cast<std::uint64_t>(parts), kDays, 1, 1};
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i <= parts; ++i) paths.push_back(dir / ("part-" + std::to_string(i) + ".json"));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < parts; i = next++) {
      fleet::Part part{{settings, 30, {}, {}}, "bench", {i + 1, parts}, {}, std::vector<fleet::ArmRows>(1)};
      part.block = fleet::BlockOf(settings.players, part.shard);
      for (std::uint64_t k = 0; k < part.block.count; ++k)
        part.arms[0].rows.Add(MadeUpPlayer(part.block.first + k));
      fleet::WriteWhole(paths[static_cast<std::size_t>(i)], fleet::PartText(part));
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < fleet::Workers::Cores(); ++t) pool.emplace_back(work);
  for (auto& t : pool) t.join();
  return paths;
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Merge(benchmark::State& state) {
  const bool brief = std::getenv("BENCH_BRIEF") && std::string(std::getenv("BENCH_BRIEF")) == "1";
  const int parts = brief ? 4 : static_cast<int>(state.range(0));
  const auto players = static_cast<std::uint64_t>(brief ? 500 : state.range(1));
  const std::filesystem::path dir = Folder() / ("howl-merge-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::vector<std::filesystem::path> paths = WriteParts(dir, parts, players);
  double bytes = 0;
  for (const auto& p : paths) bytes += static_cast<double>(std::filesystem::file_size(p));
  double readMerge = 0, finalize = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    fleet::MergedParts merged = fleet::MergeParts(fleet::ReadPartFiles(paths, fleet::Workers::Cores()));
    readMerge += Since(start);
    const auto figures = std::chrono::steady_clock::now();
    const std::string json = fleet::FiguresJson(merged.arms[0].rows.Finalize(merged.run.settings)).dump(2);
    finalize += Since(figures);
    benchmark::DoNotOptimize(json.data());
  }
  if (const char* keep = std::getenv("BENCH_KEEP"); keep && std::string(keep) == "1")
    fmt::print(stderr, "merge_bench: the part files are kept in {}\n", dir.string());
  else
    std::filesystem::remove_all(dir);
  const auto n = static_cast<double>(state.iterations());
  state.counters["parts"] = parts;
  state.counters["players"] = static_cast<double>(players) * parts;
  state.counters["part_MB"] = bytes / parts / 1e6;
  state.counters["read_merge_s"] = readMerge / n;
  state.counters["figures_s"] = finalize / n;
  state.counters["us_per_player"] = (readMerge + finalize) / n / (static_cast<double>(players) * parts) * 1e6;
  state.counters["cores"] = fleet::Workers::Cores();
}

}  // namespace

// A tenth of the fleet, then the whole: the time per player should not grow.
BENCHMARK(Merge)
    ->Args({10, 10000})
    ->Args({100, 10000})
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_MAIN();
