#include "fleet/figures/Estimate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "fleet/figures/InParallel.h"
#include "fleet/life/KeyedRandom.h"

namespace fleet {

namespace {

Estimate WithInterval(double value, double se, int n) {
  Estimate e;
  e.available = true;
  e.value = value;
  e.n = n;
  if (n >= kMinPlayersForInterval && std::isfinite(se)) {
    e.low = value - kZ95 * se;
    e.high = value + kZ95 * se;
  }
  return e;
}

// The values that are there, in order.
std::vector<double> Present(const std::vector<std::optional<double>>& values) {
  std::vector<double> out;
  for (const auto& v : values)
    if (v) out.push_back(*v);
  return out;
}

// Two figures and their difference and ratio, without intervals yet (none when either is missing).
PairedEstimate PointsOf(const Estimate& control, const Estimate& arm, int n) {
  PairedEstimate p;
  p.control = control;
  p.arm = arm;
  if (!control.available || !arm.available) return p;
  p.difference.available = true;
  p.difference.value = arm.value - control.value;
  p.difference.n = n;
  if (control.value != 0) {
    p.relative.available = true;
    p.relative.value = arm.value / control.value - 1;
    p.relative.n = n;
  }
  return p;
}

// The players with at least one duration: the ones behind a median of durations.
int PlayersWithDurations(std::span<const std::vector<std::int32_t>> perPlayerMs,
                         std::span<const std::vector<std::int32_t>> other = {}) {
  int n = 0;
  for (std::size_t i = 0; i < perPlayerMs.size(); ++i)
    n += !perPlayerMs[i].empty() || (i < other.size() && !other[i].empty()) ? 1 : 0;
  return n;
}

// x mod d for many x and one d, by a multiplication instead of a division (a bootstrap takes millions):
// the quotient from the reciprocal is the true one or one less, and one subtraction mends the rest.
__extension__ typedef unsigned __int128 Wide;

class ModuloBy {
 public:
  explicit ModuloBy(std::uint64_t d) : d_(d), reciprocal_(~std::uint64_t{0} / d) {}
  [[nodiscard]] std::size_t Of(std::uint64_t x) const {
    const auto q = static_cast<std::uint64_t>((static_cast<Wide>(x) * reciprocal_) >> 64);
    std::uint64_t r = x - q * d_;
    if (r >= d_) r -= d_;
    return static_cast<std::size_t>(r);
  }

 private:
  std::uint64_t d_, reciprocal_;
};

// How many times bootstrap resample b draws each of n players: place i of the resample draws player
// Bits(i) mod n of the resample's stream. A resample's figure depends on these counts only, so it is
// computed from them in one pass over the players in order. The counts are held by the calling thread
// until its next call: a fleet of a million players draws hundreds of resamples of 4 MB, and memory
// asked of the system for each (and given back) had the threads queue on the process's memory map.
const std::vector<std::uint32_t>& BootstrapCounts(std::uint64_t seed, int b, int n) {
  const KeyedRandom::Stream draws =
      KeyedRandom(seed, static_cast<std::uint64_t>(b)).StreamOf(0, Purpose::Behaviour);
  thread_local std::vector<std::uint32_t> counts;
  counts.assign(static_cast<std::size_t>(n), 0);
  const ModuloBy players(static_cast<std::uint64_t>(n));
  for (int i = 0; i < n; ++i) ++counts[players.Of(draws.Bits(static_cast<std::uint64_t>(i)))];
  return counts;
}

// Every player's durations as histogram bins, one array for all, player after player.
struct BinnedDurations {
  std::vector<std::size_t> start;  // player i's bins are [start[i], start[i + 1])
  std::vector<std::uint16_t> bins;

  explicit BinnedDurations(std::span<const std::vector<std::int32_t>> perPlayerMs) {
    start.reserve(perPlayerMs.size() + 1);
    start.push_back(0);
    for (const auto& player : perPlayerMs) {
      for (std::int32_t ms : player) bins.push_back(static_cast<std::uint16_t>(DurationHistogram::BinOf(ms)));
      start.push_back(bins.size());
    }
  }
  // The durations of a resample that drew player i counts[i] times.
  [[nodiscard]] DurationHistogram Resampled(const std::vector<std::uint32_t>& counts) const {
    DurationHistogram h;
    for (std::size_t i = 0; i < counts.size(); ++i)
      if (counts[i] != 0)
        for (std::size_t g = start[i]; g < start[i + 1]; ++g) h.AddToBin(bins[g], counts[i]);
    return h;
  }
};

// The 2.5% and 97.5% points of bootstrap estimates (sorted in place); none when there are none.
std::optional<std::pair<double, double>> PercentileInterval(std::vector<double>& estimates) {
  if (estimates.empty()) return std::nullopt;
  std::sort(estimates.begin(), estimates.end());
  auto at = [&](double q) {
    return estimates[std::min(estimates.size() - 1,
                              static_cast<std::size_t>(q * static_cast<double>(estimates.size())))];
  };
  return std::pair{at(0.025), at(0.975)};
}

// The percentile intervals of a difference and its ratio from resampled (control, arm) figures.
void IntervalsFromResamples(const std::vector<std::optional<std::pair<double, double>>>& resampled,
                            PairedEstimate& p) {
  std::vector<double> differences, relatives;
  for (const auto& m : resampled) {
    if (!m) continue;
    differences.push_back(m->second - m->first);
    if (m->first != 0) relatives.push_back(m->second / m->first - 1);
  }
  if (const auto interval = PercentileInterval(differences))
    std::tie(p.difference.low, p.difference.high) = *interval;
  if (p.relative.available)
    if (const auto interval = PercentileInterval(relatives))
      std::tie(p.relative.low, p.relative.high) = *interval;
}

}  // namespace

Estimate MeanOf(std::span<const double> values) {
  const int n = static_cast<int>(values.size());
  if (n == 0) return Estimate::NotAvailable();
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  const double sd = n > 1 ? std::sqrt(squares / (n - 1)) : 0;
  return WithInterval(mean, sd / std::sqrt(static_cast<double>(n)), n);
}

Estimate RatioOf(std::span<const double> num, std::span<const double> den) {
  const int n = static_cast<int>(num.size());
  double sy = 0, sx = 0;
  int behind = 0;
  for (int i = 0; i < n; ++i) {
    sy += num[i];
    sx += den[i];
    behind += den[i] != 0 ? 1 : 0;
  }
  if (n == 0 || sx == 0) return Estimate::NotAvailable();
  const double r = sy / sx;
  const double meanX = sx / n;
  // Linearised: d_i = y_i - r x_i has mean 0; var(r) ~ var(d) / (n meanX^2).
  double squares = 0;
  for (int i = 0; i < n; ++i) {
    const double d = num[i] - r * den[i];
    squares += d * d;
  }
  const double var = n > 1 ? squares / (n - 1) : 0;
  return WithInterval(r, std::sqrt(var / n) / std::abs(meanX), behind);
}

namespace {

// Wilson's score interval of `held` of `n` players.
Estimate Wilson(double held, int n) {
  if (n == 0) return Estimate::NotAvailable();
  Estimate e;
  e.available = true;
  e.value = held / n;
  e.n = n;
  if (n < kMinPlayersForInterval) return e;
  const double z2 = kZ95 * kZ95, size = n, p = e.value;
  const double centre = (p + z2 / (2 * size)) / (1 + z2 / size);
  const double half = kZ95 / (1 + z2 / size) * std::sqrt(p * (1 - p) / size + z2 / (4 * size * size));
  e.low = std::max(0.0, centre - half);
  e.high = std::min(1.0, centre + half);
  return e;
}

}  // namespace

Estimate ShareOf(std::span<const double> values) {
  double held = 0;
  for (double v : values) held += v;
  return Wilson(held, static_cast<int>(values.size()));
}

Estimate ShareOf(std::span<const double> num, std::span<const double> den) {
  double held = 0;
  int n = 0;
  for (std::size_t i = 0; i < num.size(); ++i) {
    if (den[i] == 0) continue;
    held += num[i];
    ++n;
  }
  return Wilson(held, n);
}

Estimate ClippedTo(Estimate e, double floor, double ceiling) {
  if (e.low) e.low = std::clamp(*e.low, floor, ceiling);
  if (e.high) e.high = std::clamp(*e.high, floor, ceiling);
  return e;
}

Estimate RatioSums::Ratio(double scale) const {
  if (n_ == 0 || sx_ == 0) return Estimate::NotAvailable();
  const double r = sy_ / sx_;
  const double meanX = sx_ / n_;
  // The sum of squares of d_i = y_i - r x_i, expanded.
  const double squares = std::max(0.0, syy_ - 2 * r * sxy_ + r * r * sxx_);
  const double var = n_ > 1 ? squares / (n_ - 1) : 0;
  Estimate e = WithInterval(r, std::sqrt(var / n_) / std::abs(meanX), behind_);
  e.value *= scale;
  if (e.low) *e.low *= scale;
  if (e.high) *e.high *= scale;
  return e;
}

int DurationHistogram::BinOf(std::int64_t ms) {
  return static_cast<int>(std::clamp<std::int64_t>(ms / 1000, 0, kBins - 1));
}

void DurationHistogram::Add(std::int64_t ms) {
  AddToBin(BinOf(ms), 1);
}

void DurationHistogram::AddToBin(int bin, std::int64_t count) {
  bins_[static_cast<std::size_t>(bin)] += count;
  count_ += count;
}

void DurationHistogram::Add(const DurationHistogram& other) {
  for (std::size_t i = 0; i < bins_.size(); ++i) bins_[i] += other.bins_[i];
  count_ += other.count_;
}

std::optional<double> DurationHistogram::Quantile(double q) const {
  if (count_ == 0) return std::nullopt;
  // The smallest bin whose cumulative count reaches q of the whole (at least the first value).
  const auto rank =
      std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(q * static_cast<double>(count_))));
  std::int64_t seen = 0;
  for (std::size_t i = 0; i < bins_.size(); ++i) {
    seen += bins_[i];
    if (seen >= rank) return static_cast<double>(i) + 0.5;
  }
  return static_cast<double>(kBins) - 0.5;
}

Estimate MedianOf(std::span<const std::vector<std::int32_t>> perPlayerMs, std::uint64_t seed, int resamples) {
  DurationHistogram all;
  for (const auto& player : perPlayerMs)
    for (std::int32_t ms : player) all.Add(ms);
  const auto median = all.Quantile(0.5);
  if (!median) return Estimate::NotAvailable();
  const int n = static_cast<int>(perPlayerMs.size());
  Estimate e;
  e.available = true;
  e.value = *median;
  e.n = PlayersWithDurations(perPlayerMs);
  if (e.n < kMinPlayersForInterval) return e;
  const BinnedDurations binned(perPlayerMs);
  std::vector<double> medians = Present(InParallel<std::optional<double>>(
      resamples, static_cast<std::size_t>(all.count()) + static_cast<std::size_t>(n),
      [&](int b) { return binned.Resampled(BootstrapCounts(seed, b, n)).Quantile(0.5); }));
  if (const auto interval = PercentileInterval(medians)) std::tie(e.low, e.high) = *interval;
  return e;
}

namespace {

double OrderStatistic(std::vector<double>& values, double q) {
  const auto k =
      std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  return values[k];
}

}  // namespace

Estimate QuantileOf(std::span<const double> values, double q, std::uint64_t seed, int resamples) {
  const double qs[] = {q};
  const std::uint64_t seeds[] = {seed};
  return QuantilesOf(values, qs, seeds, resamples).front();
}

std::vector<Estimate> QuantilesOf(std::span<const double> values, std::span<const double> qs,
                                  std::span<const std::uint64_t> seeds, int resamples) {
  const int n = static_cast<int>(values.size());
  std::vector<Estimate> out(qs.size());
  if (n == 0) return out;
  std::vector<double> copy(values.begin(), values.end());
  auto rankOfQ = [&](double q) {
    return std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())));
  };
  for (std::size_t t = 0; t < qs.size(); ++t) {
    out[t].available = true;
    out[t].value = OrderStatistic(copy, qs[t]);
    out[t].n = n;
  }
  if (n < kMinPlayersForInterval) return out;
  // A resample's order statistic from its counts: the players in the order of their values, counted
  // until the k-th drawn value is reached. The order is found once for every quantile.
  std::vector<std::size_t> byValue(values.size());
  for (std::size_t i = 0; i < byValue.size(); ++i) byValue[i] = i;
  std::sort(byValue.begin(), byValue.end(),
            [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  std::vector<std::uint32_t> rankOf(values.size());
  for (std::size_t r = 0; r < byValue.size(); ++r) rankOf[byValue[r]] = static_cast<std::uint32_t>(r);
  // Every quantile's resamples side by side: resample b of quantile t is task t * resamples + b.
  const int tasks = static_cast<int>(qs.size()) * resamples;
  const std::vector<double> estimates = InParallel<double>(tasks, static_cast<std::size_t>(n), [&](int task) {
    const auto t = static_cast<std::size_t>(task / resamples);
    const std::size_t k = rankOfQ(qs[t]);
    const std::vector<std::uint32_t>& counts = BootstrapCounts(seeds[t], task % resamples, n);
    thread_local std::vector<std::uint32_t> byRank;
    byRank.assign(counts.size(), 0);
    for (std::size_t i = 0; i < counts.size(); ++i) byRank[rankOf[i]] = counts[i];
    std::size_t seen = 0;
    for (std::size_t r = 0; r < byRank.size(); ++r) {
      seen += byRank[r];
      if (seen > k) return values[byValue[r]];
    }
    return values[byValue.back()];
  });
  for (std::size_t t = 0; t < qs.size(); ++t) {
    std::vector<double> own(estimates.begin() + static_cast<std::ptrdiff_t>(t) * resamples,
                            estimates.begin() + static_cast<std::ptrdiff_t>(t + 1) * resamples);
    std::sort(own.begin(), own.end());
    out[t].low = own[static_cast<std::size_t>(0.025 * resamples)];
    out[t].high = own[std::min<std::size_t>(own.size() - 1, static_cast<std::size_t>(0.975 * resamples))];
  }
  return out;
}

namespace {

// A ratio of sums linearised: its value and each player's influence u_i = (y_i - r x_i) / mean(x), whose
// mean is 0 and whose variance over n is the delta method's variance of r.
struct Linearised {
  bool available = false;
  double ratio = 0;
  std::vector<double> influence;
};

Linearised Linearise(std::span<const double> num, std::span<const double> den) {
  Linearised l;
  const std::size_t n = num.size();
  double sy = 0, sx = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sy += num[i];
    sx += den[i];
  }
  if (n == 0 || sx == 0) return l;
  l.available = true;
  l.ratio = sy / sx;
  const double meanX = sx / static_cast<double>(n);
  l.influence.resize(n);
  for (std::size_t i = 0; i < n; ++i) l.influence[i] = (num[i] - l.ratio * den[i]) / meanX;
  return l;
}

// The variance of the mean of `values` (s^2 / n); 0 for fewer than two values.
double VarianceOfMean(const std::vector<double>& values) {
  const auto n = static_cast<double>(values.size());
  if (values.size() < 2) return 0;
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / n;
  double squares = 0;
  for (double v : values) squares += (v - mean) * (v - mean);
  return squares / (n - 1) / n;
}

void CheckPaired(std::size_t control, std::size_t arm) {
  if (control != arm) throw std::invalid_argument("paired figures need the same players on both sides");
}

}  // namespace

PairedEstimate PairedRatioOf(std::span<const double> controlNum, std::span<const double> controlDen,
                             std::span<const double> armNum, std::span<const double> armDen) {
  CheckPaired(controlNum.size(), armNum.size());
  CheckPaired(controlDen.size(), armDen.size());
  CheckPaired(controlNum.size(), controlDen.size());
  std::vector<double> yc, xc, ya, xa;
  for (std::size_t i = 0; i < controlNum.size(); ++i) {
    if (controlDen[i] == 0 && armDen[i] == 0) continue;
    yc.push_back(controlNum[i]);
    xc.push_back(controlDen[i]);
    ya.push_back(armNum[i]);
    xa.push_back(armDen[i]);
  }
  PairedEstimate p;
  p.control = RatioOf(yc, xc);
  p.arm = RatioOf(ya, xa);
  const Linearised c = Linearise(yc, xc), a = Linearise(ya, xa);
  if (!c.available || !a.available) return p;
  const int n = static_cast<int>(yc.size());
  // The difference a - c moves with u_a - u_c; the relative a / c - 1 with (u_a - (a / c) u_c) / c.
  std::vector<double> difference(yc.size()), relative(yc.size());
  const double q = c.ratio != 0 ? a.ratio / c.ratio : 0;
  for (std::size_t i = 0; i < yc.size(); ++i) {
    difference[i] = a.influence[i] - c.influence[i];
    if (c.ratio != 0) relative[i] = (a.influence[i] - q * c.influence[i]) / c.ratio;
  }
  p.difference = WithInterval(a.ratio - c.ratio, std::sqrt(VarianceOfMean(difference)), n);
  if (c.ratio != 0) p.relative = WithInterval(q - 1, std::sqrt(VarianceOfMean(relative)), n);
  return p;
}

PairedEstimate PairedMedianOf(std::span<const std::vector<std::int32_t>> control,
                              std::span<const std::vector<std::int32_t>> arm, std::uint64_t seed,
                              int resamples) {
  CheckPaired(control.size(), arm.size());
  const int n = static_cast<int>(control.size());
  const int behind = PlayersWithDurations(control, arm);
  PairedEstimate p = PointsOf(MedianOf(control, seed, resamples), MedianOf(arm, seed, resamples), behind);
  if (!p.difference.available) return p;
  if (behind < kMinPlayersForInterval) return p;
  std::size_t gaps = 0;
  for (std::size_t i = 0; i < control.size(); ++i) gaps += control[i].size() + arm[i].size();
  const BinnedDurations binnedControl(control), binnedArm(arm);
  using Pair = std::optional<std::pair<double, double>>;  // the medians of control and arm
  const std::vector<Pair> medians = InParallel<Pair>(resamples, gaps + control.size(), [&](int b) -> Pair {
    const std::vector<std::uint32_t>& counts = BootstrapCounts(seed, b, n);
    const auto mc = binnedControl.Resampled(counts).Quantile(0.5),
               ma = binnedArm.Resampled(counts).Quantile(0.5);
    if (!mc || !ma) return std::nullopt;
    return std::pair{*mc, *ma};
  });
  IntervalsFromResamples(medians, p);
  return p;
}

namespace {

// Welch's interval around `e`: the variances of the means of the two groups' (linearised) values, va of
// na players and vb of nb, with Student's t at the Welch-Satterthwaite degrees of freedom.
void AddWelchInterval(Estimate& e, double va, double na, double vb, double nb) {
  const double spread = va * va / (na - 1) + vb * vb / (nb - 1);
  // With no spread on either side the interval is the point itself.
  const double t = spread > 0 ? StudentT975((va + vb) * (va + vb) / spread) : kZ95;
  const double half = t * std::sqrt(va + vb);
  e.low = e.value - half;
  e.high = e.value + half;
}

}  // namespace

double StudentT975(double df) {
  // The Cornish-Fisher expansion of t about the normal quantile: within 0.001 from 3 degrees of freedom.
  const double z = kZ95, v = std::max(df, 1.0);
  const double z2 = z * z, z3 = z2 * z, z5 = z3 * z2, z7 = z5 * z2, z9 = z7 * z2;
  const double g1 = (z3 + z) / 4;
  const double g2 = (5 * z5 + 16 * z3 + 3 * z) / 96;
  const double g3 = (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / 384;
  const double g4 = (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / 92160;
  return z + g1 / v + g2 / (v * v) + g3 / (v * v * v) + g4 / (v * v * v * v);
}

Estimate WelchRatioDifferenceOf(std::span<const double> numA, std::span<const double> denA,
                                std::span<const double> numB, std::span<const double> denB) {
  CheckPaired(numA.size(), denA.size());
  CheckPaired(numB.size(), denB.size());
  const Linearised a = Linearise(numA, denA), b = Linearise(numB, denB);
  if (!a.available || !b.available) return Estimate::NotAvailable();
  const auto na = static_cast<double>(numA.size()), nb = static_cast<double>(numB.size());
  Estimate e;
  e.available = true;
  e.value = b.ratio - a.ratio;
  e.n = static_cast<int>(numA.size() + numB.size());
  if (numA.size() < static_cast<std::size_t>(kMinPlayersForInterval) ||
      numB.size() < static_cast<std::size_t>(kMinPlayersForInterval))
    return e;
  AddWelchInterval(e, VarianceOfMean(a.influence), na, VarianceOfMean(b.influence), nb);
  return e;
}

Estimate WelchDifferenceOf(std::span<const double> a, std::span<const double> b) {
  const std::vector<double> onesA(a.size(), 1.0), onesB(b.size(), 1.0);
  return WelchRatioDifferenceOf(a, onesA, b, onesB);
}

}  // namespace fleet

namespace fleet {

namespace {

// The players of a group with a denominator: the others take no part in a ratio of sums.
struct Group {
  std::vector<double> num, den;
};

Group WithDenominator(std::span<const double> num, std::span<const double> den) {
  CheckPaired(num.size(), den.size());
  Group g;
  for (std::size_t i = 0; i < num.size(); ++i) {
    if (den[i] == 0) continue;
    g.num.push_back(num[i]);
    g.den.push_back(den[i]);
  }
  return g;
}

bool BothHaveAnInterval(std::size_t a, std::size_t b) {
  const auto least = static_cast<std::size_t>(kMinPlayersForInterval);
  return a >= least && b >= least;
}

}  // namespace

PairedEstimate UnpairedRatioOf(std::span<const double> numA, std::span<const double> denA,
                               std::span<const double> numB, std::span<const double> denB) {
  const Group ga = WithDenominator(numA, denA), gb = WithDenominator(numB, denB);
  PairedEstimate p;
  p.control = RatioOf(ga.num, ga.den);
  p.arm = RatioOf(gb.num, gb.den);
  p.difference = WelchRatioDifferenceOf(ga.num, ga.den, gb.num, gb.den);
  const Linearised a = Linearise(ga.num, ga.den), b = Linearise(gb.num, gb.den);
  if (!a.available || !b.available || a.ratio == 0) return p;
  // b / a - 1 moves with u_b / a - (b / a) u_a / a: the groups' parts are independent.
  const double q = b.ratio / a.ratio;
  p.relative.available = true;
  p.relative.value = q - 1;
  p.relative.n = p.difference.n;
  if (!BothHaveAnInterval(ga.num.size(), gb.num.size())) return p;
  const auto na = static_cast<double>(ga.num.size()), nb = static_cast<double>(gb.num.size());
  AddWelchInterval(p.relative, q * q * VarianceOfMean(a.influence) / (a.ratio * a.ratio), na,
                   VarianceOfMean(b.influence) / (a.ratio * a.ratio), nb);
  return p;
}

PairedEstimate UnpairedMedianOf(std::span<const std::vector<std::int32_t>> a,
                                std::span<const std::vector<std::int32_t>> b, std::uint64_t seed,
                                int resamples) {
  // Each group is resampled on its own, with its own key.
  const std::uint64_t seedA = KeyedRandom::Mix(seed ^ 0x61ULL), seedB = KeyedRandom::Mix(seed ^ 0x62ULL);
  const int behindA = PlayersWithDurations(a), behindB = PlayersWithDurations(b);
  PairedEstimate p =
      PointsOf(MedianOf(a, seedA, resamples), MedianOf(b, seedB, resamples), behindA + behindB);
  if (!p.difference.available) return p;
  if (!BothHaveAnInterval(static_cast<std::size_t>(behindA), static_cast<std::size_t>(behindB))) return p;
  const BinnedDurations binnedA(a), binnedB(b);
  auto median = [](const BinnedDurations& group, std::size_t size, std::uint64_t key, int resample) {
    return group.Resampled(BootstrapCounts(key, resample, static_cast<int>(size))).Quantile(0.5);
  };
  std::size_t work = a.size() + b.size();
  for (const auto& player : a) work += player.size();
  for (const auto& player : b) work += player.size();
  using Pair = std::optional<std::pair<double, double>>;  // the medians of a and b
  const std::vector<Pair> medians = InParallel<Pair>(resamples, work, [&](int r) -> Pair {
    const auto ma = median(binnedA, a.size(), seedA, r), mb = median(binnedB, b.size(), seedB, r);
    if (!ma || !mb) return std::nullopt;
    return std::pair{*ma, *mb};
  });
  IntervalsFromResamples(medians, p);
  return p;
}

}  // namespace fleet
