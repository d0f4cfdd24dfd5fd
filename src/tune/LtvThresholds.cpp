/*
 * Finds day-0 revenue thresholds that promised shares of players reach, then tests them. Fit plays
 * the simulated players and FitRevenues reads the thresholds off their sorted revenues; Check
 * plays the same population, settings and player numbers again with the thresholds placed in the
 * remote values, and measures the share that fired each on day 0. LtvDocument builds the JSON that
 * the replay is given, and LtvText prints the fit beside the check.
 */
#include "tune/LtvThresholds.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "fleet/distribute/Workers.h"
#include "fleet/life/Life.h"

namespace tune {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr double kTolerance = 0.02;  // two points of share

// A late install has its day 0 cut short, which would understate its revenue. With 30 days, an
// install at the very start of day 29 counts and one an hour later does not.
bool DayZeroEnded(const fleet::PlayerRow& p, const fleet::FleetSettings& s) {
  return p.installMs + kDayMs <= s.days * kDayMs;
}

}  // namespace

// The promises need to run from the larger share to the smaller, because each threshold is kept
// above the one before it. With no players the thresholds are just 0.000001, 0.000002 and so on.
LtvFit LtvThresholds::FitRevenues(std::vector<std::int64_t> micros) {
  LtvFit fit;
  fit.players = static_cast<int>(micros.size());
  std::sort(micros.begin(), micros.end());
  const std::size_t n = micros.size();
  double previous = 0;
  for (int t = 0; t < fleet::kThresholds; ++t) {
    // The top share p of n players is the k = round(p n) largest: the threshold lies between the
    // (k+1)-th largest and the k-th largest value, so exactly those k reach it (when they differ).
    const std::size_t k = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::llround(fleet::kThresholdPromises[t] * static_cast<double>(n))), 1,
        std::max<std::size_t>(n, 1));
    double threshold = 0.000001;
    if (n > 0) {
      // With 10 players and a promise of 0.3, k is 3: index 7 holds the third largest value and
      // index 6 the fourth, so 500000 and 300000 micros give a threshold of 0.40 dollars. When k
      // equals n, the lower value is taken as 0.
      const double above = static_cast<double>(micros[n - k]) / 1e6;
      const double below = n > k ? static_cast<double>(micros[n - k - 1]) / 1e6 : 0;
      threshold = std::max((above + below) / 2, 0.000001);
    }
    // Ties leave two promises the same threshold: the higher bar is set a micro-dollar higher.
    if (t > 0 && threshold <= previous) threshold = previous + 0.000001;
    fit.thresholds[static_cast<std::size_t>(t)] = threshold;
    previous = threshold;
  }
  return fit;
}

fleet::Aggregate LtvThresholds::Play(const fleet::WorldInputs& world) const {
  return fleet::Workers(workers_).Run(0, settings_.players, [&](std::uint64_t player) {
    // Created per player, so no session state carries over from one life to the next.
    fleet::GameSession sessions(world);
    return fleet::Life(population_, settings_, player).Live(sessions);
  });
}

LtvFit LtvThresholds::Fit() const {
  fleet::WorldInputs world = world_;
  world.population = &population_;
  const fleet::Aggregate played = Play(world);
  std::vector<std::int64_t> micros;
  for (const fleet::PlayerRow& p : played.rows())
    if (DayZeroEnded(p, settings_)) micros.push_back(p.RevenueThrough(0));
  return FitRevenues(std::move(micros));
}

LtvCheck LtvThresholds::Check(const LtvFit& fit) const {
  fleet::WorldInputs world = world_;
  world.population = &population_;
  nlohmann::json remote =
      world.remoteValues.empty() ? nlohmann::json::object() : nlohmann::json::parse(world.remoteValues);
  // Replaces this one key and keeps the other remote values. The document goes in as a string
  // holding JSON, not as a nested object.
  remote["LTVjson_Android"] = LtvDocument(fit).dump();
  world.remoteValues = remote.dump();
  const fleet::Aggregate played = Play(world);
  LtvCheck check;
  check.allWithin = true;
  for (int t = 0; t < fleet::kThresholds; ++t) {
    std::vector<double> fired;
    // Uses the same players as Fit, those whose day 0 ended. Each adds 1 or 0, so the mean is the
    // share that fired; a player whose list is too short for t counts as not fired.
    for (const fleet::PlayerRow& p : played.rows())
      if (DayZeroEnded(p, settings_))
        fired.push_back(static_cast<std::size_t>(t) < p.thresholdFiredOn.size() &&
                                p.thresholdFiredOn[static_cast<std::size_t>(t)] == 0
                            ? 1.0
                            : 0.0);
    check.shares[static_cast<std::size_t>(t)] = fleet::MeanOf(fired);
    const fleet::Estimate& s = check.shares[static_cast<std::size_t>(t)];
    // One miss makes the result false for good, and so does a share without an estimate. A promise
    // of 0.30 accepts a share of 0.315 but not 0.325.
    check.allWithin =
        check.allWithin && s.available && std::abs(s.value - fleet::kThresholdPromises[t]) <= kTolerance;
  }
  return check;
}

nlohmann::ordered_json LtvDocument(const LtvFit& fit) {
  nlohmann::ordered_json values;
  // Rounds to the micro-dollar, 0.1234567 becoming 0.123457, which is also the step FitRevenues
  // puts between tied thresholds.
  for (int t = 0; t < fleet::kThresholds; ++t)
    values[fleet::kThresholdNames[t]] = std::round(fit.thresholds[static_cast<std::size_t>(t)] * 1e6) / 1e6;
  return {{"ltvjson", values}};
}

std::string LtvText(const LtvFit& fit, const LtvCheck& check) {
  std::string out = fmt::format(
      "Day-0 revenue thresholds from {} players, checked by a replay (95% intervals)\n", fit.players);
  out += fmt::format("  {:<28} {:>10}  {:>8}  {}\n", "event", "threshold", "promise", "share on the replay");
  for (int t = 0; t < fleet::kThresholds; ++t) {
    const fleet::Estimate& s = check.shares[static_cast<std::size_t>(t)];
    // Judged again for each row, since allWithin merges the thresholds into one answer. The remark
    // about a miss is printed along with the interval, so a row without an interval shows neither.
    const bool within = s.available && std::abs(s.value - fleet::kThresholdPromises[t]) <= kTolerance;
    out += fmt::format("  {:<28} {:>10}  {:>7.0f}%  {}{}\n", fleet::kThresholdNames[t],
                       fmt::format("${:.6f}", fit.thresholds[static_cast<std::size_t>(t)]),
                       fleet::kThresholdPromises[t] * 100,
                       s.available ? fmt::format("{:.1f}%", s.value * 100) : "n/a",
                       s.low && s.high ? fmt::format(" [{:.1f}%, {:.1f}%]{}", *s.low * 100, *s.high * 100,
                                                     within ? "" : "  (more than 2 points off)")
                                       : "");
  }
  return out;
}

}  // namespace tune
