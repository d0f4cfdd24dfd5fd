/*
 * Holds one expected cost per player of a block, with running sums, and derives from them a
 * playing order and a split into contiguous parts. The constructor and Within both end in Sum,
 * because Total and Boundary read the sums and not the single costs.
 */
#include "fleet/distribute/ExpectedWork.h"

#include <algorithm>
#include <numeric>

#include "fleet/figures/InParallel.h"

namespace fleet {

ExpectedWork::ExpectedWork(const PlayerBlock& block, const Estimate& estimate, std::size_t costEach)
    : block_(block), work_(block.count) {
  // In chunks of players, on every core when there are enough of them.
  constexpr std::uint64_t kChunk = 256;
  // Rounded up, so 600 players make three chunks, the last of 88.
  const auto chunks = static_cast<int>((block.count + kChunk - 1) / kChunk);
  (void)InParallel<char>(chunks, kChunk * costEach, [&](int c) {
    const std::uint64_t from = static_cast<std::uint64_t>(c) * kChunk;
    const std::uint64_t to = std::min(block.count, from + kChunk);
    // Chunks write separate ranges, so threads share no element. Clamping negatives to 0 keeps the
    // running sums from falling, which Boundary's binary search needs.
    for (std::uint64_t i = from; i < to; ++i) work_[i] = std::max(0.0, estimate(block.first + i));
    return char{0};
  });
  Sum();
}

ExpectedWork ExpectedWork::Within(const PlayerBlock& block) const {
  ExpectedWork w;
  w.block_ = block;
  // The block must lie inside this one, or the copied range leaves work_.
  const auto from = static_cast<std::ptrdiff_t>(block.first - block_.first);
  w.work_.assign(work_.begin() + from, work_.begin() + from + static_cast<std::ptrdiff_t>(block.count));
  w.Sum();
  return w;
}

void ExpectedWork::Sum() {
  prefix_.resize(work_.size());
  std::partial_sum(work_.begin(), work_.end(), prefix_.begin());
}

std::vector<std::uint64_t> ExpectedWork::LongestFirst() const {
  std::vector<std::uint64_t> order(work_.size());
  std::iota(order.begin(), order.end(), std::uint64_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint64_t a, std::uint64_t b) { return work_[a] > work_[b]; });
  return order;
}

std::uint64_t ExpectedWork::Boundary(int k, int n) const {
  if (k <= 0) return 0;
  if (k >= n) return block_.count;
  if (Total() <= 0) {
    const PlayerBlock even = BlockOf(block_.count, {k, n});
    return even.first + even.count;
  }
  const double target = Total() * static_cast<double>(k) / static_cast<double>(n);
  // The first player whose cumulative work reaches the target ends the part.
  const auto at = std::lower_bound(prefix_.begin(), prefix_.end(), target);
  // Costs {1, 1, 2} in two parts: the target is 2, the sums are {1, 2, 4}, so the first part ends
  // after two players.
  return std::min<std::uint64_t>(block_.count, static_cast<std::uint64_t>(at - prefix_.begin()) + 1);
}

PlayerBlock ExpectedWork::Part(const Shard& part) const {
  // Part indices start at 1. Neighbouring parts share a boundary, so no player is left out or
  // played twice; one very costly player can leave a later part empty.
  const std::uint64_t from = Boundary(part.index - 1, part.count), to = Boundary(part.index, part.count);
  return {block_.first + from, std::max(from, to) - from};
}

}  // namespace fleet
