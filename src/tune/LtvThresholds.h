#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fleet/figures/Aggregate.h"
#include "fleet/figures/Estimate.h"
#include "fleet/figures/FleetFigures.h"
#include "fleet/life/GameSession.h"
#include "fleet/life/Population.h"

namespace tune {

// The five thresholds in dollars, from AdLTV_OneDay_Top50Percent to AdLTV_OneDay_Top10Percent (the
// order of fleet::kThresholdNames), strictly increasing.
struct LtvFit {
  std::array<double, fleet::kThresholds> thresholds{};
  int players = 0;  // the players whose day 0 ended in the run
};

// Each event's share of players on their day 0, from a replay of the fleet with the thresholds.
struct LtvCheck {
  std::array<fleet::Estimate, fleet::kThresholds> shares;
  bool allWithin = false;  // every share within 2 points of its promise
};

// Fits the revenue thresholds of the SDK's top-percent events to a fleet: each threshold lies between
// two players' exact day-0 revenues (in integer micro-dollars, not binned), so that the share of players
// at or above it is the share its name promises; then checks it by playing the fleet again with the
// thresholds served as the remote value LTVjson_Android.
class LtvThresholds {
 public:
  LtvThresholds(fleet::WorldInputs world, fleet::Population population, fleet::FleetSettings settings,
                int workers)
      : world_(std::move(world)),
        population_(std::move(population)),
        settings_(settings),
        workers_(workers) {}

  [[nodiscard]] LtvFit Fit() const;
  [[nodiscard]] LtvCheck Check(const LtvFit& fit) const;

  // The thresholds that make each promise true of these day-0 revenues (micro-dollars, one a player).
  [[nodiscard]] static LtvFit FitRevenues(std::vector<std::int64_t> dayZeroMicros);

 private:
  [[nodiscard]] fleet::Aggregate Play(const fleet::WorldInputs& world) const;

  fleet::WorldInputs world_;
  fleet::Population population_;
  fleet::FleetSettings settings_;
  int workers_;
};

// The document the SDK reads: {"ltvjson": {"AdLTV_OneDay_Top50Percent": 0.0123, ...}}, in dollars.
[[nodiscard]] nlohmann::ordered_json LtvDocument(const LtvFit& fit);
// The thresholds and the replay's shares with their intervals, one line an event.
[[nodiscard]] std::string LtvText(const LtvFit& fit, const LtvCheck& check);

}  // namespace tune
