/*
 * Reduces each player to a numerator and a denominator, then hands the two columns to the fleet
 * estimators, which return a figure with its interval for one group, a pair of runs or two
 * separate groups. The median figure is no ratio of sums, so each public function that takes
 * players tests for it before anything else. ValuesOf keeps one row per player in the players'
 * order, which the paired comparison relies on.
 */
#include "tune/TuneFigures.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "fleet/life/KeyedRandom.h"

namespace tune {

namespace {

using fleet::Aggregate;
using fleet::FleetSettings;
using fleet::PlayerRow;
using fleet::SessionRow;

// Kept in 64 bits because run times are products of it: 30 days is 2,592,000,000 ms, already past
// a 32-bit int.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr double kZ80 = 0.8416212335729143;  // the 80% quantile of the normal distribution

// Each player's numerator and denominator of a ratio figure, in player order.
struct PerPlayer {
  // Both have one entry per player. A player who doesn't count gets 0 and 0 instead of being
  // skipped, so index i still means the same player in the base and the candidate.
  std::vector<double> num, den;
};

template <class Count>
double SumSessions(const PlayerRow& p, Count count) {
  double sum = 0;
  for (const SessionRow& s : p.sessions) sum += static_cast<double>(count(s));
  return sum;
}

// The last return takes each name not matched above it, so a new ratio figure needs its own branch
// before that point.
std::pair<double, double> PlayerValues(const std::string& figure, int day, const PlayerRow& p,
                                       const FleetSettings& s) {
  // Day n is complete n + 1 days after the install. For day 7 in a 14-day run, only players
  // installed within the first 6 days qualify; later ones would pull the figure down with days
  // they never played.
  const bool qualifies = p.installMs + (day + 1) * kDayMs <= s.days * kDayMs;
  if (figure == "revenue_per_install")
    return qualifies ? std::pair{static_cast<double>(p.RevenueThrough(day)) / 1e6, 1.0} : std::pair{0.0, 0.0};
  if (figure == "retention")
    return qualifies ? std::pair{p.ActiveOn(day) ? 1.0 : 0.0, 1.0} : std::pair{0.0, 0.0};
  const double sessions = static_cast<double>(p.sessions.size());
  if (figure == "arpdau") {
    // A set, so a day with several sessions counts once: three sessions over two days give a
    // denominator of 2.
    std::set<int> days;
    for (const SessionRow& r : p.sessions) days.insert(r.calendarDay);
    return {SumSessions(p, [](const SessionRow& r) { return r.Revenue(); }) / 1e6,
            static_cast<double>(days.size())};
  }
  if (figure == "interstitials_per_session")
    return {SumSessions(p, [](const SessionRow& r) { return r.ImpressionsOf(fleet::kInterstitial); }),
            sessions};
  if (figure == "full_screen_per_session")
    return {SumSessions(p, [](const SessionRow& r) { return r.fullScreen; }), sessions};
  // rewarded_completion
  return {SumSessions(p, [](const SessionRow& r) { return r.rewardedCompleted; }),
          SumSessions(p, [](const SessionRow& r) { return r.rewardedTaken; })};
}

PerPlayer ValuesOf(const FigureRef& figure, const Aggregate& players, const FleetSettings& s) {
  const int day = ResolvedDay(figure, s.days);
  PerPlayer v;
  for (const PlayerRow& p : players.rows()) {
    const auto [y, x] = PlayerValues(figure.figure, day, p, s);
    v.num.push_back(y);
    v.den.push_back(x);
  }
  return v;
}

bool IsMedian(const FigureRef& figure) {
  return figure.figure == "median_seconds_between_full_screen";
}

// Depends on the seed alone, so repeating a comparison with the same settings passes the same key
// to the median estimators.
std::uint64_t BootstrapKey(const FleetSettings& s) {
  return fleet::KeyedRandom::Mix(s.seed ^ 0x74756e656d6564ULL);
}

// The variance per player of the delta method's linearised values of sum(num) / sum(den).
std::optional<double> LinearisedVariance(const PerPlayer& v) {
  double sy = 0, sx = 0;
  int n = 0;
  for (std::size_t i = 0; i < v.num.size(); ++i)
    if (v.den[i] > 0) sy += v.num[i], sx += v.den[i], ++n;
  // The sample variance divides by n - 1, so one counted player is not enough.
  if (n < 2 || sx <= 0) return std::nullopt;
  const double ratio = sy / sx, meanX = sx / n;
  double ss = 0;
  for (std::size_t i = 0; i < v.num.size(); ++i)
    if (v.den[i] > 0) {
      // These values sum to zero by construction, so their squares need no mean taken off. For
      // numerators 0 and 2 over denominators of 1, the ratio is 1, the values are -1 and 1, and
      // the variance is 2.
      const double l = (v.num[i] - ratio * v.den[i]) / meanX;
      ss += l * l;
    }
  return ss / (n - 1);
}

}  // namespace

int ResolvedDay(const FigureRef& figure, int days) {
  if (figure.day) return *figure.day;
  // A 14-day run gives day 12, a 60-day run stops at day 30, and a 1-day run gives day 0 instead
  // of -1.
  return std::clamp(days - 2, 0, 30);
}

fleet::Estimate FigureOf(const FigureRef& figure, const Aggregate& players, const FleetSettings& settings) {
  if (IsMedian(figure)) return fleet::MedianOf(players.GapsByPlayer(), BootstrapKey(settings));
  const PerPlayer v = ValuesOf(figure, players, settings);
  return fleet::RatioOf(v.num, v.den);
}

fleet::PairedEstimate CompareFigure(const FigureRef& figure, const Aggregate& base,
                                    const Aggregate& candidate, const FleetSettings& settings) {
  if (IsMedian(figure))
    return fleet::PairedMedianOf(base.GapsByPlayer(), candidate.GapsByPlayer(), BootstrapKey(settings));
  const PerPlayer b = ValuesOf(figure, base, settings), c = ValuesOf(figure, candidate, settings);
  return fleet::PairedRatioOf(b.num, b.den, c.num, c.den);
}

fleet::PairedEstimate CompareUnpaired(const FigureRef& figure, const Aggregate& base,
                                      const Aggregate& candidate, const FleetSettings& settings) {
  if (IsMedian(figure))
    return fleet::UnpairedMedianOf(base.GapsByPlayer(), candidate.GapsByPlayer(), BootstrapKey(settings));
  const PerPlayer b = ValuesOf(figure, base, settings), c = ValuesOf(figure, candidate, settings);
  return fleet::UnpairedRatioOf(b.num, b.den, c.num, c.den);
}

std::optional<double> PlayersForPower(const FigureRef& figure, const Aggregate& base,
                                      const Aggregate& candidate, const FleetSettings& settings) {
  if (IsMedian(figure)) return std::nullopt;
  const PerPlayer b = ValuesOf(figure, base, settings), c = ValuesOf(figure, candidate, settings);
  const fleet::Estimate eb = fleet::RatioOf(b.num, b.den), ec = fleet::RatioOf(c.num, c.den);
  const auto vb = LinearisedVariance(b), vc = LinearisedVariance(c);
  if (!eb.available || !ec.available || !vb || !vc) return std::nullopt;
  const double effect = ec.value - eb.value;
  // Without a difference the division below would be by zero: no number of players can show it.
  if (effect == 0) return std::nullopt;
  const double z = fleet::kZ95 + kZ80;
  // The effect is squared, so halving it takes four times the players. With z near 2.8, variances
  // of 1 on both sides and an effect of 0.1 give about 1,570 a side.
  return std::ceil(z * z * (*vb + *vc) / (effect * effect));
}

}  // namespace tune
