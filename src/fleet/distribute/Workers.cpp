#include "fleet/distribute/Workers.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fleet {

int Workers::Cores() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

Aggregate Workers::Run(std::uint64_t first, std::uint64_t count, const PlayOne& play,
                       const Progress& progress) const {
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
      const std::uint64_t i = next++;
      if (i >= count) break;
      try {
        PlayerRow row = play(first + i);
        std::lock_guard guard(lock);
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
    --running;
    finished.notify_one();
  };
  const int threads = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(workers_), count));
  std::vector<std::thread> pool;
  running = threads;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);
  {
    std::unique_lock guard(lock);
    std::uint64_t reported = 0;
    while (done < count && !failed && running > 0) {
      finished.wait(guard, [&] { return done != reported || failed || running == 0; });
      reported = done;
      if (progress) {
        guard.unlock();
        progress(reported);
        guard.lock();
      }
    }
  }
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
  Aggregate all;
  for (auto& row : rows) {
    if (!row) break;  // stopped: the players from here on were not played
    all.Add(std::move(*row));
  }
  return all;
}

}  // namespace fleet
