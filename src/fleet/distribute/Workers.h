#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "fleet/figures/Aggregate.h"

namespace fleet {

// Plays players [first, first + count) on `workers` threads, one player's world at a time on each
// thread, and gathers their rows in player order, so the result is the same for any number of
// workers. `progress(done)` runs on the calling thread as players finish. A player that fails stops
// the run: the first failure is thrown once every thread has stopped. Once `*stop` (when given) is
// true no player starts; the players under way finish, and the rows are those of the players
// [first, first + k) that were played (players start in index order, so they are a first block).
class Workers {
 public:
  using PlayOne = std::function<PlayerRow(std::uint64_t player)>;
  using Progress = std::function<void(std::uint64_t done)>;

  explicit Workers(int workers, const std::atomic<bool>* stop = nullptr)
      : workers_(workers < 1 ? 1 : workers), stop_(stop) {}

  [[nodiscard]] Aggregate Run(std::uint64_t first, std::uint64_t count, const PlayOne& play,
                              const Progress& progress = {}) const;

  // All the cores this machine has (at least 1).
  [[nodiscard]] static int Cores();

 private:
  int workers_;
  const std::atomic<bool>* stop_;
};

}  // namespace fleet
