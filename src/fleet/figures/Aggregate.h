#pragma once

#include <cstdint>
#include <vector>

#include "fleet/figures/FleetFigures.h"
#include "fleet/life/PlayerLife.h"

namespace fleet {

// The mergeable state of a fleet: the players' rows in player order. Blocks of players played
// apart (threads, shards, ranks) merge by concatenation in order, and every figure is computed
// from the rows at the end, so how the work was split never changes a byte of the result.
class Aggregate {
 public:
  void Add(PlayerRow row) { rows_.push_back(std::move(row)); }
  void Append(Aggregate&& later);
  [[nodiscard]] const std::vector<PlayerRow>& rows() const { return rows_; }

  [[nodiscard]] FleetFigures Finalize(const FleetSettings& settings) const;
  // Each player's times between full-screen ads, over all their sessions: what the medians resample.
  [[nodiscard]] std::vector<std::vector<std::int32_t>> GapsByPlayer() const;

 private:
  std::vector<PlayerRow> rows_;
};

}  // namespace fleet
