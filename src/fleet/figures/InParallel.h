#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace fleet {

// Computes `one(i)` for i in [0, count) and gives the results in index order, so a figure is the same
// however many threads computed it. Work worth threads (`workEach` units each, summed over a few
// million) runs on every core; a little stays on the calling thread.
template <class Result, class One>
std::vector<Result> InParallel(int count, std::size_t workEach, const One& one) {
  std::vector<Result> out(static_cast<std::size_t>(count));
  constexpr std::size_t kWorthThreads = std::size_t{1} << 22;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const int threads = workEach * static_cast<std::size_t>(count) < kWorthThreads
                          ? 1
                          : std::min(count, static_cast<int>(cores));
  std::atomic<int> next{0};
  auto work = [&] {
    for (int i = next++; i < count; i = next++) out[static_cast<std::size_t>(i)] = one(i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (auto& t : pool) t.join();
  return out;
}

// `one(from, to)` for the consecutive blocks [from, to) of `count` items, `block` items each (the last
// may be shorter), in the blocks' order; each item is `workEach` units of work.
template <class Result, class One>
std::vector<Result> InBlocks(std::size_t count, std::size_t block, std::size_t workEach, const One& one) {
  const auto blocks = static_cast<int>((count + block - 1) / block);
  return InParallel<Result>(blocks, block * workEach, [&](int b) {
    const std::size_t from = static_cast<std::size_t>(b) * block;
    return one(from, std::min(count, from + block));
  });
}

}  // namespace fleet
