#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "fleet/figures/Aggregate.h"

namespace fleet {

// Plays players [first, first + count) on `workers` threads, one player's world at a time on each
// thread, and gathers their rows in player order, so the result is the same for any number of
// workers. The players start in the order given (places in the block, longest expected work first:
// ExpectedWork::LongestFirst), else in index order. `progress(done)` runs on the calling thread as
// players finish. A player that fails stops the run: the first failure is thrown once every thread has
// stopped. Once `*stop` (when given) is true no player starts; the players under way finish, and the
// rows are those of the players that were played, in player order (in index order, a first block).
class Workers {
 public:
  using PlayOne = std::function<PlayerRow(std::uint64_t player)>;
  using Progress = std::function<void(std::uint64_t done)>;

  explicit Workers(int workers, std::vector<std::uint64_t> order = {}, const std::atomic<bool>* stop = nullptr)
      : workers_(workers < 1 ? 1 : workers), order_(std::move(order)), stop_(stop) {}

  [[nodiscard]] Aggregate Run(std::uint64_t first, std::uint64_t count, const PlayOne& play,
                              const Progress& progress = {}) const;

  // All the cores this machine has (at least 1).
  [[nodiscard]] static int Cores();

 private:
  int workers_;
  std::vector<std::uint64_t> order_;  // empty, or a permutation of the block's places
  const std::atomic<bool>* stop_;
};

}  // namespace fleet
