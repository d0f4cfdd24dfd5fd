#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "fleet/distribute/Shards.h"

namespace fleet {

// What each player of a block is expected to cost to play (any unit; the milliseconds of their
// sessions), known before any of them is played. The work is handed out longest first, so that no
// long life starts last and keeps one worker busy after the others stopped, and split into
// contiguous blocks of about equal work, so that every shard and rank finishes at about the same time
// while their rows still merge in player order.
class ExpectedWork {
 public:
  using Estimate = std::function<double(std::uint64_t player)>;

  ExpectedWork() = default;
  // The estimates of players [block.first, block.first + block.count), on every core when the
  // estimates (`costEach` units of InParallel's work each) are worth threads.
  ExpectedWork(const PlayerBlock& block, const Estimate& estimate, std::size_t costEach);

  // The same estimates of a block inside this one.
  [[nodiscard]] ExpectedWork Within(const PlayerBlock& block) const;

  [[nodiscard]] const PlayerBlock& block() const { return block_; }
  [[nodiscard]] double Total() const { return prefix_.empty() ? 0 : prefix_.back(); }

  // The places in the block (0 to count - 1), the longest expected work first; equal ones in order.
  [[nodiscard]] std::vector<std::uint64_t> LongestFirst() const;

  // Part I of N of the block: a contiguous run of its players, the parts in order and together the
  // whole block. Part k ends at the first player whose cumulative work reaches k / N of the total, so
  // the parts' work differs by at most about one player's. Without any work (an empty block, or all
  // estimates 0) the players are split evenly by count, as BlockOf does.
  [[nodiscard]] PlayerBlock Part(const Shard& part) const;

 private:
  [[nodiscard]] std::uint64_t Boundary(int k, int n) const;
  void Sum();

  PlayerBlock block_;
  std::vector<double> work_;
  std::vector<double> prefix_;  // prefix_[i]: the work of the first i + 1 players
};

}  // namespace fleet
