#include "tune/Proposer.h"

#include <dlib/global_optimization/global_function_search.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "fleet/life/KeyedRandom.h"

namespace tune {

// dlib's search and the requests it made whose values are not told yet, by the point each stands for.
struct Proposer::Search {
  dlib::global_function_search search;
  std::multimap<Point, dlib::function_evaluation_request> pending;

  explicit Search(const dlib::function_spec& bounds) : search(bounds) {}
};

namespace {

constexpr int kTriesPerProposal = 40;

dlib::function_spec BoundsOf(const std::vector<int>& sizes) {
  dlib::matrix<double, 0, 1> lower(static_cast<long>(sizes.size())), upper(static_cast<long>(sizes.size()));
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    lower(static_cast<long>(i)) = 0;
    // A knob of one value still needs a range for the search: it always rounds to index 0.
    upper(static_cast<long>(i)) = std::max(sizes[i] - 1, 0) + (sizes[i] <= 1 ? 0.49 : 0.0);
  }
  std::vector<bool> integer(sizes.size());
  // dlib rounds integer variables to whole bounds: a knob of one value keeps a real range instead.
  for (std::size_t i = 0; i < sizes.size(); ++i) integer[i] = sizes[i] > 1;
  return dlib::function_spec(lower, upper, integer);
}

Point PointOf(const dlib::matrix<double, 0, 1>& x, const std::vector<int>& sizes) {
  Point p(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i)
    p[i] = std::clamp(static_cast<int>(std::lround(x(static_cast<long>(i)))), 0, sizes[i] - 1);
  return p;
}

}  // namespace

Proposer::Proposer(std::vector<int> sizes, std::uint64_t seed)
    : sizes_(std::move(sizes)), state_(fleet::KeyedRandom::Mix(seed ^ 0x70726f706f7365ULL)) {
  for (int s : sizes_) {
    if (s < 1) throw std::invalid_argument("a knob with no values");
    gridSize_ = gridSize_ > std::numeric_limits<std::uint64_t>::max() / static_cast<std::uint64_t>(s)
                    ? std::numeric_limits<std::uint64_t>::max()
                    : gridSize_ * static_cast<std::uint64_t>(s);
  }
  search_ = std::make_unique<Search>(BoundsOf(sizes_));
  search_->search.set_seed(static_cast<time_t>(state_ & 0x7fffffff));
}

Proposer::~Proposer() = default;

void Proposer::Add(const Point& point) {
  tried_.emplace(point, std::nullopt);
}

std::optional<Point> Proposer::RandomUntried() {
  if (tried_.size() >= gridSize_) return std::nullopt;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    Point p(sizes_.size());
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
      state_ = fleet::KeyedRandom::Mix(state_ + 0x9e3779b97f4a7c15ULL);
      p[i] = static_cast<int>(state_ % static_cast<std::uint64_t>(sizes_[i]));
    }
    if (!tried_.count(p)) return p;
  }
  // A nearly spent grid: walk it in order for the first point not tried.
  Point p(sizes_.size(), 0);
  for (;;) {
    if (!tried_.count(p)) return p;
    std::size_t i = 0;
    while (i < p.size() && ++p[i] == sizes_[i]) p[i++] = 0;
    if (i == p.size()) return std::nullopt;
  }
}

std::vector<Point> Proposer::Next(std::size_t count) {
  std::vector<Point> batch;
  while (batch.size() < count && tried_.size() < gridSize_) {
    std::optional<Point> found;
    for (int t = 0; t < kTriesPerProposal && !found; ++t) {
      dlib::function_evaluation_request request = search_->search.get_next_x();
      const Point p = PointOf(request.x(), sizes_);
      const auto known = tried_.find(p);
      if (known == tried_.end()) {
        found = p;
        search_->pending.emplace(p, std::move(request));
      } else if (known->second) {
        request.set(*known->second);
      } else {
        search_->pending.emplace(p, std::move(request));  // told with the point's own value
      }
    }
    if (!found) found = RandomUntried();
    if (!found) break;
    tried_.emplace(*found, std::nullopt);
    batch.push_back(*found);
  }
  return batch;
}

void Proposer::Tell(const Point& point, double value) {
  tried_[point] = value;
  auto [from, to] = search_->pending.equal_range(point);
  for (auto it = from; it != to; ++it) it->second.set(value);
  search_->pending.erase(from, to);
  // A point the search never asked for (the base, a random pick) is not in its model: dlib takes
  // evaluations only for its own requests once it has started.
}

}  // namespace tune
