#include "fleet/figures/Aggregate.h"

#include <fmt/core.h>
#include <algorithm>
#include <chrono>

#include "fleet/figures/InParallel.h"
#include "fleet/life/KeyedRandom.h"

namespace fleet {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr int kCohortDays = 31;  // day 0 to day 30, whatever the run's length

std::string DateOf(int day) {
  using namespace std::chrono;
  const year_month_day ymd{sys_days{year{2026} / 1 / 1} + days{day}};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                     static_cast<unsigned>(ymd.day()));
}

// Per-player numerators and denominators of one ratio figure, as sums.
using Pairs = RatioSums;

// One player's sums over the sessions of one calendar day.
struct DaySums {
  bool active = false;
  int sessions = 0;
  std::int64_t ms = 0, revenue = 0;
  std::array<std::array<std::int64_t, kNetworks>, kFormats> impressions{}, revenueBy{}, loads{}, fills{};
  std::array<std::int64_t, kFormats> shows{};
  std::array<std::int64_t, kFormats> paid{};  // revenue by the day of its payment
};

// Revenue by format paid on calendar day `day`: by the sessions that started that day, less what was
// paid after their midnight, and what the sessions of the day before were paid after theirs.
void AddPaid(const SessionRow& s, int day, DaySums& d) {
  for (int f = 0; f < kFormats; ++f) {
    const std::int64_t whole = s.revenueMicros[f][0] + s.revenueMicros[f][1];
    const std::int64_t paid = s.calendarDay == day ? whole - s.nextDayMicros[f] : s.nextDayMicros[f];
    d.paid[f] += paid;
    d.revenue += paid;
  }
}

// Whether the session was under way at some time of calendar day `day`: one that crosses midnight
// counts on both days.
bool SpansDay(const SessionRow& s, int day) {
  const std::int64_t last = s.startMs + std::max<std::int64_t>(s.lengthMs, 1) - 1;
  return s.startMs / kDayMs <= day && last / kDayMs >= day;
}

bool ActiveOnCalendarDay(const PlayerRow& p, int day) {
  for (const SessionRow& s : p.sessions)
    if (SpansDay(s, day)) return true;
  return false;
}

DaySums SumDay(const PlayerRow& p, int day) {
  DaySums d;
  d.active = ActiveOnCalendarDay(p, day);
  for (const SessionRow& s : p.sessions) {
    if (s.calendarDay == day - 1) AddPaid(s, day, d);
    if (s.calendarDay != day) continue;
    AddPaid(s, day, d);
    ++d.sessions;
    d.ms += s.lengthMs;
    for (int f = 0; f < kFormats; ++f) {
      d.shows[f] += s.showRequests[f];
      for (int n = 0; n < kNetworks; ++n) {
        d.impressions[f][n] += s.impressions[f][n];
        d.revenueBy[f][n] += s.revenueMicros[f][n];
        d.loads[f][n] += s.loads[f][n];
        d.fills[f][n] += s.fills[f][n];
      }
    }
  }
  return d;
}

// Which players each calendar day's figures read, found in one pass over the players: those with a
// session that day or the day before (which may run past midnight and be paid after it), in player
// order, and by the day of their install. A day's figures then visit its own players only.
struct DayIndex {
  std::vector<std::vector<std::uint32_t>> touching, installed;

  DayIndex(const std::vector<PlayerRow>& rows, int days)
      : touching(static_cast<std::size_t>(days)), installed(static_cast<std::size_t>(days)) {
    // Blocks of players indexed side by side, then joined in block order: still player order.
    for (DayIndex& part : InBlocks<DayIndex>(rows.size(), 16384, 4, [&](std::size_t from, std::size_t to) {
           return DayIndex(rows, days, from, to);
         }))
      for (std::size_t d = 0; d < touching.size(); ++d) {
        touching[d].insert(touching[d].end(), part.touching[d].begin(), part.touching[d].end());
        installed[d].insert(installed[d].end(), part.installed[d].begin(), part.installed[d].end());
      }
  }

  DayIndex() = default;
  DayIndex(const std::vector<PlayerRow>& rows, int days, std::size_t from, std::size_t to)
      : touching(static_cast<std::size_t>(days)), installed(static_cast<std::size_t>(days)) {
    std::vector<int> marks;
    for (std::size_t i = from; i < to; ++i) {
      const PlayerRow& p = rows[i];
      const auto index = static_cast<std::uint32_t>(i);
      const std::int64_t on = p.installMs / kDayMs;
      if (on >= 0 && on < days) installed[static_cast<std::size_t>(on)].push_back(index);
      marks.clear();
      for (const SessionRow& s : p.sessions) {
        marks.push_back(s.calendarDay);
        marks.push_back(s.calendarDay + 1);
      }
      std::sort(marks.begin(), marks.end());
      marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
      for (int day : marks)
        if (day >= 0 && day < days) touching[static_cast<std::size_t>(day)].push_back(index);
    }
  }
};

CalendarDayFigures CalendarDay(const std::vector<PlayerRow>& rows, const DayIndex& index, int day) {
  CalendarDayFigures c;
  c.day = day;
  c.date = DateOf(day);
  const std::vector<std::uint32_t>& touching = index.touching[static_cast<std::size_t>(day)];
  c.installs = static_cast<int>(index.installed[static_cast<std::size_t>(day)].size());
  Pairs arpdau;
  std::array<Pairs, kFormats> perDau, fill, show, arpdauBy;
  std::array<std::array<Pairs, kNetworks>, kFormats> ecpm;
  std::int64_t revenue = 0, ms = 0;
  // Players without a session that day or the day before: nothing to add to any sum but their count.
  const int away = static_cast<int>(rows.size() - touching.size());
  for (std::uint32_t i : touching) {
    const DaySums d = SumDay(rows[i], day);
    c.dau += d.active ? 1 : 0;
    c.sessions += d.sessions;
    ms += d.ms;
    revenue += d.revenue;
    arpdau.Add(static_cast<double>(d.revenue) / 1e6, d.active ? 1 : 0);
    for (int f = 0; f < kFormats; ++f) {
      const std::int64_t impressions = d.impressions[f][0] + d.impressions[f][1];
      perDau[f].Add(static_cast<double>(impressions), d.active ? 1 : 0);
      arpdauBy[f].Add(static_cast<double>(d.paid[f]) / 1e6, d.active ? 1 : 0);
      fill[f].Add(static_cast<double>(d.fills[f][0] + d.fills[f][1]),
                  static_cast<double>(d.loads[f][0] + d.loads[f][1]));
      show[f].Add(static_cast<double>(impressions), static_cast<double>(d.shows[f]));
      for (int n = 0; n < kNetworks; ++n)
        ecpm[f][n].Add(static_cast<double>(d.revenueBy[f][n]) / 1e6,
                       static_cast<double>(d.impressions[f][n]));
    }
  }
  arpdau.AddZeros(away);
  for (int f = 0; f < kFormats; ++f) {
    for (Pairs* pairs : {&perDau[f], &fill[f], &show[f], &arpdauBy[f]}) pairs->AddZeros(away);
    for (Pairs& network : ecpm[f]) network.AddZeros(away);
  }
  c.minutes = static_cast<double>(ms) / 60000.0;
  c.revenue = static_cast<double>(revenue) / 1e6;
  c.arpdau = NotNegative(arpdau.Ratio());
  for (int f = 0; f < kFormats; ++f) {
    c.impressionsPerDau[f] = NotNegative(perDau[f].Ratio());
    c.arpdauByFormat[f] = NotNegative(arpdauBy[f].Ratio());
    c.fillRate[f] = WithinOne(fill[f].Ratio());
    c.showRate[f] = WithinOne(show[f].Ratio());
    for (int n = 0; n < kNetworks; ++n) c.ecpm[f][n] = NotNegative(ecpm[f][n].Ratio(1000));
  }
  return c;
}

bool Qualifies(const PlayerRow& p, int day, const FleetSettings& s) {
  return p.installMs + (day + 1) * kDayMs <= s.days * kDayMs;
}

// Retention by calendar days: a session on the n-th calendar day after the install's date, of the
// players whose that day ended inside the run.
void CalendarRetention(const std::vector<PlayerRow>& rows, int day, const FleetSettings& s,
                       CohortDayFigures& c) {
  std::vector<double> active;
  for (const PlayerRow& p : rows) {
    const int on = static_cast<int>(p.installMs / kDayMs) + day;
    if (on >= s.days) continue;
    active.push_back(ActiveOnCalendarDay(p, on) ? 1 : 0);
  }
  c.calendarQualifying = static_cast<int>(active.size());
  c.calendarRetention = ShareOf(active);
}

CohortDayFigures CohortDay(const std::vector<PlayerRow>& rows, int day, const FleetSettings& s) {
  CohortDayFigures c;
  c.day = day;
  std::vector<double> active, revenue;
  std::array<std::vector<double>, kThresholds> fired;
  const auto qualifying = static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [&](const PlayerRow& p) { return Qualifies(p, day, s); }));
  active.reserve(qualifying);
  revenue.reserve(qualifying);
  for (auto& f : fired) f.reserve(qualifying);
  for (const PlayerRow& p : rows) {
    if (!Qualifies(p, day, s)) continue;
    ++c.qualifying;
    active.push_back(p.ActiveOn(day) ? 1 : 0);
    revenue.push_back(static_cast<double>(p.RevenueThrough(day)) / 1e6);
    for (int t = 0; t < kThresholds; ++t) {
      const int on = t < static_cast<int>(p.thresholdFiredOn.size()) ? p.thresholdFiredOn[t] : -1;
      fired[t].push_back(on >= 0 && on <= day ? 1 : 0);
    }
  }
  c.retention = ShareOf(active);
  CalendarRetention(rows, day, s, c);
  c.revenuePerInstall = NotNegative(MeanOf(revenue));
  for (int t = 0; t < kThresholds; ++t) c.thresholdShares[t] = ShareOf(fired[t]);
  return c;
}

// One install day's players and their days n, up to the first day n none of them reached. A fleet
// installed on one day is one cohort: its days n are counted side by side.
InstallCohortFigures InstallCohort(const std::vector<PlayerRow>& rows,
                                   const std::vector<std::uint32_t>& players, int day,
                                   const FleetSettings& s) {
  InstallCohortFigures c;
  c.installDay = day;
  c.installs = static_cast<int>(players.size());
  if (c.installs == 0) return c;
  const auto days = InParallel<std::pair<int, int>>(kCohortDays, players.size(), [&](int n) {
    int qualifying = 0, active = 0;
    for (std::uint32_t i : players)
      if (Qualifies(rows[i], n, s)) {
        ++qualifying;
        active += rows[i].ActiveOn(n) ? 1 : 0;
      }
    return std::pair{qualifying, active};
  });
  for (const auto& [qualifying, active] : days) {
    if (qualifying == 0) break;
    c.retention.push_back(static_cast<double>(active) / qualifying);
  }
  return c;
}

// The retention triangle: each install day's players, and the share of those whose day n ended in
// the run that were active on it.
std::vector<InstallCohortFigures> InstallCohorts(const std::vector<PlayerRow>& rows, const DayIndex& index,
                                                 const FleetSettings& s) {
  std::vector<InstallCohortFigures> out;
  for (InstallCohortFigures& c : InParallel<InstallCohortFigures>(s.days, rows.size() / 4 + 1, [&](int day) {
         return InstallCohort(rows, index.installed[static_cast<std::size_t>(day)], day, s);
       }))
    if (c.installs > 0) out.push_back(std::move(c));
  return out;
}

Histogram EmptyHistogram(std::vector<double> edges) {
  Histogram h{std::move(edges), {}};
  h.counts.assign(h.edges.size(), 0);
  return h;
}

void Count(Histogram& h, double v) {
  const auto bin = std::upper_bound(h.edges.begin(), h.edges.end(), v) - h.edges.begin();
  if (bin > 0) ++h.counts[static_cast<std::size_t>(bin - 1)];
}

void AddCounts(Histogram& to, const Histogram& from) {
  for (std::size_t b = 0; b < to.counts.size(); ++b) to.counts[b] += from.counts[b];
}

// The histograms of players [from, to).
DistributionFigures DistributionsOf(const std::vector<PlayerRow>& rows, std::size_t from, std::size_t to) {
  DistributionFigures d{EmptyHistogram({0, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5}),
                        EmptyHistogram({0, 1, 2, 5, 10, 15, 20, 30, 45, 60}),
                        EmptyHistogram({1, 2, 3, 4, 5, 6, 8, 11})};
  std::vector<int> days;
  for (std::size_t i = from; i < to; ++i) {
    const PlayerRow& p = rows[i];
    std::int64_t micros = 0;
    days.clear();
    for (const SessionRow& s : p.sessions) {
      micros += s.Revenue();
      Count(d.sessionMinutes, static_cast<double>(s.lengthMs) / 60000.0);
      days.push_back(s.day);
    }
    Count(d.revenuePerPlayer, static_cast<double>(micros) / 1e6);
    std::sort(days.begin(), days.end());
    for (auto run = days.begin(); run != days.end();) {
      const auto next = std::upper_bound(run, days.end(), *run);
      Count(d.sessionsPerActiveDay, static_cast<double>(next - run));
      run = next;
    }
  }
  return d;
}

// Counts add up exactly, so blocks of players are counted side by side.
DistributionFigures Distributions(const std::vector<PlayerRow>& rows) {
  DistributionFigures all = DistributionsOf(rows, 0, 0);
  for (const DistributionFigures& d : InBlocks<DistributionFigures>(
           rows.size(), 4096, 8,
           [&](std::size_t from, std::size_t to) { return DistributionsOf(rows, from, to); })) {
    AddCounts(all.revenuePerPlayer, d.revenuePerPlayer);
    AddCounts(all.sessionMinutes, d.sessionMinutes);
    AddCounts(all.sessionsPerActiveDay, d.sessionsPerActiveDay);
  }
  return all;
}

// One player's sums over their sessions, for the experience figures.
struct PlayerExperience {
  double sessions = 0, interstitials = 0, fullScreen = 0, earlyAds = 0, offers = 0, took = 0, done = 0;
  int rewardsLost = 0;
  std::vector<std::int32_t> gaps;
};

PlayerExperience ExperienceOf(const PlayerRow& p) {
  PlayerExperience x;
  for (const SessionRow& s : p.sessions) {
    ++x.sessions;
    x.interstitials += s.ImpressionsOf(kInterstitial);
    x.fullScreen += s.fullScreen;
    x.earlyAds += s.earlyAd ? 1 : 0;
    x.offers += s.rewardedOffers;
    x.took += s.rewardedTaken;
    x.done += s.rewardedCompleted;
    x.rewardsLost += s.rewardsLost;
    x.gaps.insert(x.gaps.end(), s.gapsMs.begin(), s.gapsMs.end());
  }
  return x;
}

// The players' sums are made side by side, block by block, and added up in player order.
ExperienceFigures Experience(const std::vector<PlayerRow>& rows, std::uint64_t seed) {
  auto perBlock =
      InBlocks<std::vector<PlayerExperience>>(rows.size(), 4096, 8, [&](std::size_t from, std::size_t to) {
        std::vector<PlayerExperience> out;
        for (std::size_t i = from; i < to; ++i) out.push_back(ExperienceOf(rows[i]));
        return out;
      });
  ExperienceFigures e;
  Pairs inter, full, early, taken, completed;
  std::vector<std::vector<std::int32_t>> gaps;
  gaps.reserve(rows.size());
  for (auto& block : perBlock)
    for (PlayerExperience& x : block) {
      e.sessions += static_cast<int>(x.sessions);
      e.rewardedOffers += static_cast<int>(x.offers);
      e.rewardedTaken += static_cast<int>(x.took);
      e.rewardedCompleted += static_cast<int>(x.done);
      e.rewardsLost += x.rewardsLost;
      inter.Add(x.interstitials, x.sessions);
      full.Add(x.fullScreen, x.sessions);
      early.Add(x.earlyAds, x.sessions);
      taken.Add(x.took, x.offers);
      completed.Add(x.done, x.took);
      gaps.push_back(std::move(x.gaps));
    }
  e.interstitialsPerSession = NotNegative(inter.Ratio());
  e.fullScreenPerSession = NotNegative(full.Ratio());
  e.earlyAdSessions = WithinOne(early.Ratio());
  e.rewardedTakenPerOffer = WithinOne(taken.Ratio());
  e.rewardedCompletedPerTaken = WithinOne(completed.Ratio());
  e.medianSecondsBetweenFullScreen = MedianOf(gaps, KeyedRandom::Mix(seed ^ 0x6761707355ULL));
  return e;
}

}  // namespace

std::int64_t SessionRow::Revenue() const {
  std::int64_t sum = 0;
  for (const auto& format : revenueMicros)
    for (std::int64_t v : format) sum += v;
  return sum;
}

std::int64_t PlayerRow::RevenueThrough(int day) const {
  std::int64_t sum = 0;
  for (const SessionRow& s : sessions)
    if (s.day <= day) sum += s.Revenue();
  return sum;
}

bool PlayerRow::ActiveOn(int day) const {
  for (const SessionRow& s : sessions)
    if (s.day == day) return true;
  return false;
}

std::vector<std::vector<std::int32_t>> Aggregate::GapsByPlayer() const {
  std::vector<std::vector<std::int32_t>> gaps;
  gaps.reserve(rows_.size());
  for (const PlayerRow& p : rows_) {
    std::vector<std::int32_t>& player = gaps.emplace_back();
    for (const SessionRow& s : p.sessions) player.insert(player.end(), s.gapsMs.begin(), s.gapsMs.end());
  }
  return gaps;
}

void Aggregate::Append(Aggregate&& later) {
  rows_.insert(rows_.end(), std::make_move_iterator(later.rows_.begin()),
               std::make_move_iterator(later.rows_.end()));
  later.rows_.clear();
}

FleetFigures Aggregate::Finalize(const FleetSettings& settings) const {
  FleetFigures f;
  f.settings = settings;
  f.installs = static_cast<int>(rows_.size());
  // Each day's figures read every row: the days are computed side by side for a large fleet.
  std::size_t sessions = rows_.size();
  for (const PlayerRow& p : rows_) sessions += p.sessions.size();
  const DayIndex index(rows_, settings.days);
  f.calendar = InParallel<CalendarDayFigures>(settings.days, sessions,
                                              [&](int d) { return CalendarDay(rows_, index, d); });
  for (const CalendarDayFigures& c : f.calendar) {
    f.revenue += c.revenue;
    f.activePlayerDays += c.dau;
    f.sessions += c.sessions;
  }
  f.cohort = InParallel<CohortDayFigures>(kCohortDays, sessions,
                                          [&](int n) { return CohortDay(rows_, n, settings); });
  std::vector<double> dayZero;
  for (const PlayerRow& p : rows_)
    if (Qualifies(p, 0, settings)) dayZero.push_back(static_cast<double>(p.RevenueThrough(0)) / 1e6);
  std::array<double, kThresholds> quantiles{};
  std::array<std::uint64_t, kThresholds> seeds{};
  for (int t = 0; t < kThresholds; ++t) {
    quantiles[static_cast<std::size_t>(t)] = 1 - kThresholdPromises[t];
    seeds[static_cast<std::size_t>(t)] = KeyedRandom::Mix(settings.seed ^ (0x63616cULL + t));
  }
  const std::vector<Estimate> calibration = QuantilesOf(dayZero, quantiles, seeds);
  std::copy(calibration.begin(), calibration.end(), f.calibration.begin());
  f.installCohorts = InstallCohorts(rows_, index, settings);
  f.distributions = Distributions(rows_);
  f.experience = Experience(rows_, settings.seed);
  for (int k = 0; k < kChapters; ++k) {
    std::vector<double> byDay7, byEnd;
    for (const PlayerRow& p : rows_) {
      const int on = p.chapterWonOn[k];
      byEnd.push_back(on >= 0 ? 1 : 0);
      if (Qualifies(p, 7, settings)) byDay7.push_back(on >= 0 && on <= 7 ? 1 : 0);
    }
    f.funnelDay7[k] = ShareOf(byDay7);
    f.funnelEnd[k] = ShareOf(byEnd);
  }
  return f;
}

}  // namespace fleet
