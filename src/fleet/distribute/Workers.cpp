/*
 * Runs a callback for each player of a block on a pool of threads while the calling thread waits
 * and reports progress. Threads take their next place from a shared counter and store each row,
 * the done count and the first exception under one mutex. The calling thread then joins them and
 * either rethrows that exception or gathers the rows.
 */
#include "fleet/distribute/Workers.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fleet {

namespace {

// Every place of a block of `count` once, or no order at all.
void CheckOrder(const std::vector<std::uint64_t>& order, std::uint64_t count) {
  if (order.empty()) return;
  bool fits = order.size() == count;
  std::vector<bool> seen(fits ? count : 0, false);
  // With exactly count entries, each in range and none repeated, no place can be missing: {0, 2,
  // 2} for 3 places fails at its third entry.
  for (std::size_t k = 0; fits && k < order.size(); ++k) {
    fits = order[k] < count && !seen[order[k]];
    if (fits) seen[order[k]] = true;
  }
  if (!fits) throw std::invalid_argument("the order of the players is not one of the block's places");
}

}  // namespace

int Workers::Cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

Aggregate Workers::Run(std::uint64_t first, std::uint64_t count, const PlayOne& play,
                       const Progress& progress) const {
  CheckOrder(order_, count);
  std::vector<std::optional<PlayerRow>> rows(count);
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  std::condition_variable finished;
  std::uint64_t done = 0;
  std::exception_ptr failure;
  auto stopped = [this] { return stop_ && stop_->load(); };
  int running = 0;

  auto work = [&] {
    // Asked to stop before a player is taken, so that every player taken is played.
    while (!failed && !stopped()) {
      const std::uint64_t k = next++;
      if (k >= count) break;
      const std::uint64_t i = order_.empty() ? k : order_[k];
      try {
        PlayerRow row = play(first + i);
        std::lock_guard guard(lock);
        // Stored by place in the block, not by order of finishing, which keeps the result in
        // player order.
        rows[i] = std::move(row);
        ++done;
      } catch (...) {
        std::lock_guard guard(lock);
        if (!failure) failure = std::current_exception();
        failed = true;
      }
      finished.notify_one();
    }
    std::lock_guard guard(lock);
    // After a stop, done may never reach count; running falling to 0 is what then ends the calling
    // thread's wait.
    --running;
    finished.notify_one();
  };
  const int threads = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(workers_), count));
  std::vector<std::thread> pool;
  // Set before the first thread starts, since a thread may finish and decrement it while others
  // are still being created.
  running = threads;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  {
    std::unique_lock guard(lock);
    std::uint64_t reported = 0;
    while (done < count && !failed && running > 0) {
      finished.wait(guard, [&] { return done != reported || failed || running == 0; });
      reported = done;
      if (progress) {
        // Released so that workers can store rows during the callback; several may finish
        // meanwhile, so reported counts can skip values.
        guard.unlock();
        progress(reported);
        guard.lock();
      }
    }
  }
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  Aggregate all;
  for (auto& row : rows)
    if (row) all.Add(std::move(*row));  // stopped: only the players that were played
  return all;
}

}  // namespace fleet
