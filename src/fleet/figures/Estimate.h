#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace fleet {

// A reported figure: its value and, when enough players stand behind it, its 95% interval. A figure
// no player qualifies for is not available (printed "n/a", never 0).
struct Estimate {
  bool available = false;
  double value = 0;
  std::optional<double> low, high;
  int n = 0;  // the players behind it

  [[nodiscard]] static Estimate NotAvailable() { return {}; }
  [[nodiscard]] bool excludesZero() const { return low && high && (*low > 0 || *high < 0); }
};

// Players below this count get the figure without an interval.
inline constexpr int kMinPlayersForInterval = 30;
inline constexpr double kZ95 = 1.959963984540054;

// The mean of per-player values with the normal interval mean +- 1.96 s / sqrt(n).
[[nodiscard]] Estimate MeanOf(std::span<const double> values);
// The ratio of sums sum(num) / sum(den) with the delta method's interval on the per-player pairs. The
// players with a denominator are the ones behind it (n, and the 30 an interval needs).
[[nodiscard]] Estimate RatioOf(std::span<const double> num, std::span<const double> den);
// The share of players for whom something holds (each value 1 or 0), with Wilson's score interval,
// which stays inside [0, 1] and keeps its width where the share is near 0 or 1.
[[nodiscard]] Estimate ShareOf(std::span<const double> values);
// The same share over the players with a denominator (1) only: sum(num) of them hold.
[[nodiscard]] Estimate ShareOf(std::span<const double> num, std::span<const double> den);

// The interval of `e` cut to [floor, ceiling]: a figure that cannot leave that range (a share, money
// or a count per player) never prints a bound outside it.
[[nodiscard]] Estimate ClippedTo(Estimate e, double floor, double ceiling);
[[nodiscard]] inline Estimate NotNegative(Estimate e) {
  return ClippedTo(e, 0, HUGE_VAL);
}
[[nodiscard]] inline Estimate WithinOne(Estimate e) {
  return ClippedTo(e, 0, 1);
}

// What RatioOf needs of per-player pairs (y, x), kept as sums: the same estimate for a fleet of any
// size without holding its players' values.
class RatioSums {
 public:
  void Add(double y, double x) {
    ++n_;
    if (x != 0) ++behind_;
    sy_ += y;
    sx_ += x;
    syy_ += y * y;
    sxx_ += x * x;
    sxy_ += x * y;
  }
  // `count` players with nothing in either sum: Add(0, 0) `count` times.
  void AddZeros(int count) { n_ += count; }
  [[nodiscard]] Estimate Ratio(double scale = 1) const;

 private:
  int n_ = 0, behind_ = 0;  // every pair, and the pairs with a denominator
  double sy_ = 0, sx_ = 0, syy_ = 0, sxx_ = 0, sxy_ = 0;
};

// Durations in fixed one-second bins up to an hour and one overflow bin, so medians merge exactly.
class DurationHistogram {
 public:
  static constexpr int kBins = 3601;
  [[nodiscard]] static int BinOf(std::int64_t ms);
  void Add(std::int64_t ms);
  void AddToBin(int bin, std::int64_t count);
  void Add(const DurationHistogram& other);
  [[nodiscard]] std::int64_t count() const { return count_; }
  // The q-quantile in seconds (the middle of its bin), or nothing when empty.
  [[nodiscard]] std::optional<double> Quantile(double q) const;

 private:
  std::vector<std::int64_t> bins_ = std::vector<std::int64_t>(kBins, 0);
  std::int64_t count_ = 0;
};

// The median of the durations of all players together, with a bootstrap interval over players:
// `resamples` draws of players with replacement, keyed by `seed` so the same run gives the same
// interval.
[[nodiscard]] Estimate MedianOf(std::span<const std::vector<std::int32_t>> perPlayerMs, std::uint64_t seed,
                                int resamples = 200);

// The q-quantile of per-player values (an order statistic), with a bootstrap interval over players.
[[nodiscard]] Estimate QuantileOf(std::span<const double> values, double q, std::uint64_t seed,
                                  int resamples = 200);
// Several quantiles of the same values, quantile t with its own bootstrap keyed by seeds[t]: each the
// same as QuantileOf(values, qs[t], seeds[t]), the values ordered once and every resample on every core.
[[nodiscard]] std::vector<Estimate> QuantilesOf(std::span<const double> values, std::span<const double> qs,
                                                std::span<const std::uint64_t> seeds, int resamples = 200);

// A figure of an arm against the control, both played by the same players: each side's own figure,
// the difference (arm - control) and the relative difference (arm / control - 1), the intervals of
// the last two from the per-player paired values. (Unpaired groups' figures take the same shape.)
struct PairedEstimate {
  Estimate control, arm, difference, relative;
};

// The ratio of sums sum(num) / sum(den) in the control and in an arm, where index i is the same player
// in both: the delta method on each player's paired numerators and denominators. Players with no
// denominator in either arm take no part (nor count towards n).
[[nodiscard]] PairedEstimate PairedRatioOf(std::span<const double> controlNum,
                                           std::span<const double> controlDen, std::span<const double> armNum,
                                           std::span<const double> armDen);

// The median of all players' durations in the control and in an arm, with a paired bootstrap over
// players: each resample draws the same players for both sides, keyed by `seed`.
[[nodiscard]] PairedEstimate PairedMedianOf(std::span<const std::vector<std::int32_t>> control,
                                            std::span<const std::vector<std::int32_t>> arm,
                                            std::uint64_t seed, int resamples = 200);

// The difference b - a of the ratios of sums of two unpaired groups of players, with Welch's interval
// (Student's t at the Welch-Satterthwaite degrees of freedom) on the delta method's variances.
[[nodiscard]] Estimate WelchRatioDifferenceOf(std::span<const double> numA, std::span<const double> denA,
                                              std::span<const double> numB, std::span<const double> denB);
// The difference of the means mean(b) - mean(a) of two unpaired groups, with Welch's interval.
[[nodiscard]] Estimate WelchDifferenceOf(std::span<const double> a, std::span<const double> b);

// A figure of two unpaired groups of players, such as the variants of a remote configuration template,
// in the shape of a paired one: each group's ratio of sums, the difference b - a with Welch's interval
// and the relative difference b / a - 1 with a Welch-style interval, both on the delta method's
// linearised per-player values. Players with no denominator take no part (nor count towards n).
[[nodiscard]] PairedEstimate UnpairedRatioOf(std::span<const double> numA, std::span<const double> denA,
                                             std::span<const double> numB, std::span<const double> denB);
// The median of each group's durations, with the intervals of the difference and the relative
// difference from a bootstrap that resamples each group on its own, keyed by `seed`.
[[nodiscard]] PairedEstimate UnpairedMedianOf(std::span<const std::vector<std::int32_t>> a,
                                              std::span<const std::vector<std::int32_t>> b,
                                              std::uint64_t seed, int resamples = 200);

// The 97.5% quantile of Student's t with `df` degrees of freedom (the normal one as df grows).
[[nodiscard]] double StudentT975(double df);

}  // namespace fleet
