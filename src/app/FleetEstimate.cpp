#include "app/FleetEstimate.h"

#include <fmt/core.h>

#include <algorithm>

#include "fleet/output/FleetOutput.h"

namespace app {

namespace {

// CPU seconds a simulated player costs: its first day (the install, the story's first chapters)
// and each further day. A release build plays 1,000 players over 30 days in 410 CPU-s; an
// unoptimised build takes about four times as long.
#ifdef NDEBUG
constexpr double kFirstDay = 0.08, kFurtherDay = 0.0114;
#else
constexpr double kFirstDay = 0.31, kFurtherDay = 0.044;
#endif

std::string Duration(double seconds) {
  if (seconds < 90) return fmt::format("{:.0f} s", std::max(1.0, seconds));
  if (seconds < 90 * 60) return fmt::format("{:.0f} min", seconds / 60);
  return fmt::format("{:.1f} h", seconds / 3600);
}

}  // namespace

std::string FleetEstimate(std::uint64_t lives, int days, std::uint64_t threads) {
  const std::uint64_t playerDays = lives * static_cast<std::uint64_t>(days);
  const double perPlayer = kFirstDay + kFurtherDay * (days - 1);
  const double seconds =
      static_cast<double>(lives) * perPlayer / static_cast<double>(std::max<std::uint64_t>(1, threads));
  return fmt::format("{}, about {} on {}", fleet::Counted(playerDays, "player-day"), Duration(seconds),
                     fleet::Counted(threads, "worker"));
}

}  // namespace app
