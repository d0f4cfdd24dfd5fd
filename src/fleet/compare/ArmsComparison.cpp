#include "fleet/compare/ArmsComparison.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>
#include <utility>

#include "fleet/life/KeyedRandom.h"

namespace fleet {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int kMostDigits = 9;

// A player's numerator and denominator of a ratio figure.
using PerPlayer = std::function<std::pair<double, double>(const PlayerRow&)>;

// A headline figure: a ratio of per-player sums, or (without `of`) the median time between
// full-screen ads.
struct Headline {
  std::string key, label;
  MetricUnit unit;
  PerPlayer of;
  std::string denominator;
  bool ofPlayers = false;  // a share of players (1 or 0 each): Wilson's interval on each side
};

bool DayEndsInRun(const PlayerRow& p, int day, const FleetSettings& s) {
  return p.installMs + (day + 1) * kDayMs <= s.days * kDayMs;
}

double ActiveCalendarDays(const PlayerRow& p) {
  std::set<int> days;
  for (const SessionRow& s : p.sessions) days.insert(s.calendarDay);
  return static_cast<double>(days.size());
}

template <class Count>
double SumSessions(const PlayerRow& p, Count count) {
  double sum = 0;
  for (const SessionRow& s : p.sessions) sum += static_cast<double>(count(s));
  return sum;
}

// A cohort figure of day n: the players whose day n ended in the run, each counting `value`.
Headline Cohort(std::string key, std::string label, MetricUnit unit, int day, const FleetSettings& s,
                std::function<double(const PlayerRow&)> value) {
  return {std::move(key),
          std::move(label),
          unit,
          [=](const PlayerRow& p) {
            return DayEndsInRun(p, day, s) ? std::pair{value(p), 1.0} : std::pair{0.0, 0.0};
          },
          fmt::format("players whose day {} ended in the run", day),
          unit == MetricUnit::Share};
}

std::vector<Headline> Headlines(const FleetSettings& s) {
  std::vector<Headline> h;
  h.push_back({"arpdau", "ARPDAU", MetricUnit::Dollars,
               [](const PlayerRow& p) {
                 return std::pair{SumSessions(p, [](const SessionRow& r) { return r.Revenue(); }) / 1e6,
                                  ActiveCalendarDays(p)};
               },
               kSumOfCalendarDau});
  for (int day : {1, 7, 30})
    h.push_back(
        Cohort(fmt::format("revenue_per_install_d{}", day), fmt::format("revenue per install at D{}", day),
               MetricUnit::Dollars, day, s,
               [day](const PlayerRow& p) { return static_cast<double>(p.RevenueThrough(day)) / 1e6; }));
  for (int day : {1, 7})
    h.push_back(Cohort(fmt::format("retention_d{}", day), fmt::format("D{} retention", day),
                       MetricUnit::Share, day, s,
                       [day](const PlayerRow& p) { return p.ActiveOn(day) ? 1.0 : 0.0; }));
  for (int f = 0; f < kFormats; ++f)
    h.push_back({fmt::format("impressions_per_dau.{}", kFormatNames[f]),
                 fmt::format("{} ads per DAU", kFormatNames[f]), MetricUnit::Count,
                 [f](const PlayerRow& p) {
                   return std::pair{SumSessions(p, [f](const SessionRow& r) { return r.ImpressionsOf(f); }),
                                    ActiveCalendarDays(p)};
                 },
                 kSumOfCalendarDau});
  h.push_back({"interstitials_per_session", "interstitials per session", MetricUnit::Count,
               [](const PlayerRow& p) {
                 return std::pair{
                     SumSessions(p, [](const SessionRow& r) { return r.ImpressionsOf(kInterstitial); }),
                     static_cast<double>(p.sessions.size())};
               },
               "sessions"});
  h.push_back({"median_seconds_between_full_screen", "median time between full-screen ads",
               MetricUnit::Seconds, nullptr, "pairs of full-screen ads in a session"});
  h.push_back({"rewarded_completion", "rewarded completion", MetricUnit::Share,
               [](const PlayerRow& p) {
                 return std::pair{SumSessions(p, [](const SessionRow& r) { return r.rewardedCompleted; }),
                                  SumSessions(p, [](const SessionRow& r) { return r.rewardedTaken; })};
               },
               "rewarded ads taken"});
  for (int k = 0; k < kChapters; ++k)
    h.push_back(Cohort(fmt::format("chapter_won_by_d7.{}", k + 1), fmt::format("chapter {} won by D7", k + 1),
                       MetricUnit::Share, 7, s, [k](const PlayerRow& p) {
                         const int on = p.chapterWonOn[static_cast<std::size_t>(k)];
                         return on >= 0 && on <= 7 ? 1.0 : 0.0;
                       }));
  return h;
}

PairedEstimate Compare(const Headline& h, const Aggregate& control, const Aggregate& arm, std::uint64_t seed,
                       Pairing pairing) {
  if (!h.of) {
    const std::uint64_t key = KeyedRandom::Mix(seed ^ 0x7061697265644dULL);
    return pairing == Pairing::Paired ? PairedMedianOf(control.GapsByPlayer(), arm.GapsByPlayer(), key)
                                      : UnpairedMedianOf(control.GapsByPlayer(), arm.GapsByPlayer(), key);
  }
  std::vector<double> cn, cd, an, ad;
  for (const PlayerRow& p : control.rows()) {
    const auto [y, x] = h.of(p);
    cn.push_back(y);
    cd.push_back(x);
  }
  for (const PlayerRow& p : arm.rows()) {
    const auto [y, x] = h.of(p);
    an.push_back(y);
    ad.push_back(x);
  }
  PairedEstimate p =
      pairing == Pairing::Paired ? PairedRatioOf(cn, cd, an, ad) : UnpairedRatioOf(cn, cd, an, ad);
  if (h.ofPlayers) {
    p.control = ShareOf(cn, cd);
    p.arm = ShareOf(an, ad);
  }
  return p;
}

// No bound outside what the figure can be: a share within [0, 1] (its difference within [-1, 1]),
// money, counts and times not below 0 (and so no relative difference below -100%).
PairedEstimate Bounded(PairedEstimate p, MetricUnit unit) {
  const bool share = unit == MetricUnit::Share;
  p.control = share ? WithinOne(p.control) : NotNegative(p.control);
  p.arm = share ? WithinOne(p.arm) : NotNegative(p.arm);
  if (share) p.difference = ClippedTo(p.difference, -1, 1);
  p.relative = ClippedTo(p.relative, -1, HUGE_VAL);
  return p;
}

// "+8.1% revenue per install at D7 [+6.0, +10.3]"; shares in points ("-2.4 pts D7 retention [-3.1, -1.7]"),
// and a figure whose control is 0 by its difference ("+0.52 interstitials per session").
std::string VerdictPart(const ArmMetric& m) {
  const bool points = m.unit == MetricUnit::Share;
  const bool relative = !points && m.figure.relative.available;
  if (points || relative) {
    const std::string figure = SignedText(relative ? m.figure.relative : m.figure.difference, 100, 0, "");
    const std::size_t interval = std::min(figure.find(' '), figure.size());
    return figure.substr(0, interval) + (points ? " pts " : "% ") + m.label + figure.substr(interval);
  }
  const std::string figure = SignedText(m.figure.difference, 1, 2, "");
  const std::size_t interval = std::min(figure.find(' '), figure.size());
  return figure.substr(0, interval) + " " + m.label + figure.substr(interval);
}

const ArmMetric* Find(const std::vector<ArmMetric>& metrics, const std::string& key) {
  for (const ArmMetric& m : metrics)
    if (m.key == key) return &m;
  return nullptr;
}

// The first of `keys` whose difference is available (the longest cohort day the run reached), if any.
const ArmMetric* FirstAvailable(const std::vector<ArmMetric>& metrics,
                                std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (const ArmMetric* m = Find(metrics, key); m && m->figure.difference.available) return m;
  return nullptr;
}

// "; 24 figures with an interval, 2 of them excluding 0 (ARPDAU, D1 retention)", and for different
// players on each side how many to expect where nothing differs.
std::string Tally(const ArmComparison& c, Pairing pairing) {
  int compared = 0;
  std::string excluded;
  int excluding = 0;
  for (const ArmMetric& m : c.metrics) {
    if (!m.figure.difference.low || !m.figure.difference.high) continue;
    ++compared;
    if (!m.figure.difference.excludesZero()) continue;
    excluded += (excluding++ == 0 ? "" : ", ") + m.label;
  }
  std::string line = fmt::format("; {} figure{} with an interval, ", compared, compared == 1 ? "" : "s");
  line += excluding == 0 ? "none excluding 0" : fmt::format("{} excluding 0 ({})", excluding, excluded);
  if (pairing == Pairing::Unpaired)
    line += "; the variants' players differ, so about 1 in 20 figures excludes 0 by chance alone";
  return line;
}

std::string Verdict(const ArmComparison& c, Pairing pairing) {
  const std::vector<const ArmMetric*> parts{
      FirstAvailable(c.metrics, {"revenue_per_install_d30", "revenue_per_install_d7",
                                 "revenue_per_install_d1", "arpdau"}),
      FirstAvailable(c.metrics, {"retention_d7", "retention_d1"}),
      FirstAvailable(c.metrics, {"interstitials_per_session"})};
  std::string line = c.arm + " against " + c.control + ":";
  bool any = false, intervals = false;
  for (const ArmMetric* m : parts) {
    if (!m) continue;
    line += (any ? ", " : " ") + VerdictPart(*m);
    any = true;
    intervals = intervals || m->figure.difference.low.has_value();
  }
  if (!any) return line + " no figure available";
  if (!intervals) return line + " (no intervals: fewer than 30 players)";
  return line + Tally(c, pairing);
}

}  // namespace

std::string SignedText(const Estimate& e, double scale, int digits, const char* suffix) {
  if (!e.available) return "n/a";
  if (digits <= 0) {
    double largest = std::abs(e.value * scale);
    if (e.low && e.high) largest = std::max({largest, std::abs(*e.low * scale), std::abs(*e.high * scale)});
    digits = largest >= 1 ? 1 : 2;
  }
  // An interval that excludes 0 shows both bounds apart from 0.
  auto readsZero = [&](const std::optional<double>& bound) {
    return bound && std::abs(*bound * scale) < 0.5 * std::pow(10.0, -digits);
  };
  while (e.excludesZero() && (readsZero(e.low) || readsZero(e.high)) && digits < kMostDigits) ++digits;
  std::string s = fmt::format("{:+.{}f}{}", e.value * scale, digits, suffix);
  if (e.low && e.high)
    s += fmt::format(" [{:+.{}f}, {:+.{}f}]", *e.low * scale, digits, *e.high * scale, digits);
  return s;
}

ArmComparison CompareHeadlines(const std::string& armName, const Aggregate& arm,
                               const std::string& controlName, const Aggregate& control,
                               const FleetSettings& settings, Pairing pairing) {
  if (pairing == Pairing::Paired && arm.rows().size() != control.rows().size())
    throw std::invalid_argument("the arms were played by different numbers of players");
  ArmComparison c;
  c.arm = armName;
  c.control = controlName;
  for (const Headline& h : Headlines(settings))
    c.metrics.push_back({h.key, h.label, h.unit,
                         Bounded(Compare(h, control, arm, settings.seed, pairing), h.unit), h.denominator});
  c.verdict = Verdict(c, pairing);
  return c;
}

ArmsFigures CompareArms(const std::vector<ArmSetup>& setups, const std::vector<Aggregate>& arms,
                        const FleetSettings& settings) {
  if (setups.size() != arms.size() || arms.empty())
    throw std::invalid_argument("every arm needs its players' rows");
  ArmsFigures f;
  f.settings = settings;
  f.setups = setups;
  for (const Aggregate& arm : arms) f.fleets.push_back(arm.Finalize(settings));
  for (std::size_t a = 1; a < arms.size(); ++a)
    f.comparisons.push_back(CompareHeadlines(setups[a].name, arms[a], setups.front().name, arms.front(),
                                             settings, Pairing::Paired));
  return f;
}

}  // namespace fleet
