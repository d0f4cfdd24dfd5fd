#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tune {

// A candidate as the index of each knob's value, in the knobs' order.
using Point = std::vector<int>;

// Proposes the points of a grid to try next, from the values told back for the points tried so far:
// dlib's global search (a Lipschitz upper bound of the values told, refined by local trust-region
// steps), with every knob an integer index into its values. Each point is proposed once: a proposal
// that falls on a point already tried is answered with that point's value and the search asked again;
// when the search keeps landing on tried points, a point not tried yet is drawn at random. Seeded, so
// the same space and values give the same proposals.
class Proposer {
 public:
  Proposer(std::vector<int> sizes, std::uint64_t seed);
  ~Proposer();
  Proposer(const Proposer&) = delete;
  Proposer& operator=(const Proposer&) = delete;

  // A point tried without being proposed (the base): it counts as tried, and its value is told later.
  void Add(const Point& point);
  // Up to `count` points never tried before; fewer once the grid is spent.
  [[nodiscard]] std::vector<Point> Next(std::size_t count);
  // The value of a point (larger is better). Every point given by Next or Add is told once.
  void Tell(const Point& point, double value);

  [[nodiscard]] std::uint64_t GridSize() const { return gridSize_; }
  [[nodiscard]] std::size_t Tried() const { return tried_.size(); }

 private:
  struct Search;
  [[nodiscard]] std::optional<Point> RandomUntried();

  std::vector<int> sizes_;
  std::uint64_t gridSize_ = 1;
  std::uint64_t state_;
  std::map<Point, std::optional<double>> tried_;  // a value once told
  std::unique_ptr<Search> search_;
};

}  // namespace tune
