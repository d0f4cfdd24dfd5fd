#pragma once

#include "fleet/figures/Aggregate.h"
#include "fleet/figures/Estimate.h"
#include "fleet/figures/FleetFigures.h"
#include "tune/SearchSpace.h"

namespace tune {

// The cohort day a figure is read on: its own, or the longest cohort day a run of `days` reaches
// (players installed at the run's start finish day n at n + 1 days, so day days - 2 is the last whole one
// every player of the first day reaches).
[[nodiscard]] int ResolvedDay(const FigureRef& figure, int days);

// A figure of one configuration's players, with its interval.
[[nodiscard]] fleet::Estimate FigureOf(const FigureRef& figure, const fleet::Aggregate& players,
                                       const fleet::FleetSettings& settings);

// A figure of a candidate against the base, both played by the same players in the same order: each
// side's figure and the paired difference and relative difference with their intervals.
[[nodiscard]] fleet::PairedEstimate CompareFigure(const FigureRef& figure, const fleet::Aggregate& base,
                                                  const fleet::Aggregate& candidate,
                                                  const fleet::FleetSettings& settings);

// The figures of two groups of different players (a live test's arms): Welch's intervals.
[[nodiscard]] fleet::PairedEstimate CompareUnpaired(const FigureRef& figure, const fleet::Aggregate& base,
                                                    const fleet::Aggregate& candidate,
                                                    const fleet::FleetSettings& settings);

// The players each side of a live, unpaired test would need to see the difference `effect` (in the
// figure's unit) at 80% power and 5% two-sided significance, from the per-player variances of the
// delta method's linearised values on both sides; none when the effect is 0 or not available.
[[nodiscard]] std::optional<double> PlayersForPower(const FigureRef& figure, const fleet::Aggregate& base,
                                                    const fleet::Aggregate& candidate,
                                                    const fleet::FleetSettings& settings);

}  // namespace tune
