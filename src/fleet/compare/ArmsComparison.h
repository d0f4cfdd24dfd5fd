#pragma once

#include <string>
#include <vector>

#include "fleet/compare/Arms.h"
#include "fleet/figures/Aggregate.h"
#include "fleet/figures/Estimate.h"
#include "fleet/figures/FleetFigures.h"

namespace fleet {

// What a headline figure is counted in; shares differ in points, the others in their own unit.
enum class MetricUnit { Dollars, Count, Share, Seconds };

// One headline figure of an arm against the control.
struct ArmMetric {
  std::string key;    // "revenue_per_install_d7", stable for machines
  std::string label;  // "revenue per install at D7"
  MetricUnit unit = MetricUnit::Count;
  PairedEstimate figure;
  std::string denominator;  // what the figure divides by: "sessions", kSumOfCalendarDau
};

// What the whole run's ARPDAU and ads per DAU divide by, in every output: each player's calendar days
// with a session, summed (a player active on three days counts three), as dashboards count.
inline constexpr const char* kSumOfCalendarDau = "the sum of calendar DAU";

struct ArmComparison {
  std::string arm, control;
  std::vector<ArmMetric> metrics;  // in the order of every table
  // The figures that decide most, in a line: "+8.1% revenue per install at D7 [+6.0, +10.3], ...".
  std::string verdict;
};

struct ArmsFigures {
  FleetSettings settings;
  std::vector<ArmSetup> setups;            // the control first
  std::vector<FleetFigures> fleets;        // each arm's own fleet figures, in the arms' order
  std::vector<ArmComparison> comparisons;  // every arm after the first against the first
};

// A signed figure and its interval, scaled: "+8.1% [+6.0, +10.3]" for (e, 100, "%"). `digits` decimals,
// or with 0 one decimal where the figure reads 1 or more and two below, so small effects stay legible;
// more where an interval that excludes 0 would otherwise show a bound of 0.
[[nodiscard]] std::string SignedText(const Estimate& e, double scale, int digits, const char* suffix);

// How two groups' figures are compared: the same players on both sides (arms), or different players
// (the variants of a remote configuration template).
enum class Pairing { Paired, Unpaired };

// The headline figures of `arm` against `control`, with the verdict line. Paired: the rows are the same
// players in the same order, with intervals on the per-player differences (the delta method for
// ratios, a paired bootstrap, seeded by the run's seed, for the median time between full-screen ads).
// Unpaired: Welch's intervals on the delta method's linearised per-player values, and a bootstrap of
// each group on its own for the median.
[[nodiscard]] ArmComparison CompareHeadlines(const std::string& armName, const Aggregate& arm,
                                             const std::string& controlName, const Aggregate& control,
                                             const FleetSettings& settings, Pairing pairing);

// The headline figures of every arm against the first, from the arms' rows of the same players in
// the same order: paired intervals on the per-player differences (the delta method for ratios, a
// bootstrap over players, seeded by the run's seed, for the median time between full-screen ads).
[[nodiscard]] ArmsFigures CompareArms(const std::vector<ArmSetup>& setups, const std::vector<Aggregate>& arms,
                                      const FleetSettings& settings);

}  // namespace fleet
