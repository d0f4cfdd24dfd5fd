/*
 * Simulates a player's days from install to the end of the run. Traits are drawn once; then, for
 * each day, Returns decides whether the player is active and DayPlan lays out the sessions. Live
 * hands each plan to a SessionPlayer and feeds the ads seen back into the next return chance,
 * while ExpectedWorkMs walks the same days without playing. Draws are keyed by day or session, so
 * both walks see the same plan for a day.
 */
#include "fleet/life/Life.h"

#include <algorithm>
#include <cmath>

namespace fleet {

namespace {

constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
constexpr std::int64_t kHourMs = 3600LL * 1000;
constexpr std::int64_t kMinGapMs = 5LL * 60 * 1000;  // a player does not relaunch at once
constexpr int kMaxSessionsPerDay = 12;

// Walks down the running total to an index. Weights 2, 1, 1 with u = 0.6 start at 2.4, then 0.4,
// then -0.6, giving index 1. Weights need not sum to 1, but the list must not be empty.
template <class Items, class Weight>
int PickByWeight(const Items& items, Weight weight, double u) {
  double total = 0;
  for (const auto& item : items) total += weight(item);
  double at = u * total;
  int i = 0;
  for (const auto& item : items) {
    at -= weight(item);
    if (at < 0) return i;
    ++i;
  }
  // Reached when rounding leaves a remainder at or above 0.
  return static_cast<int>(items.size()) - 1;
}

double Clamp01(double x) {
  return std::clamp(x, 0.0, 1.0);
}

}  // namespace

// DrawTraits reads the population, settings and random members, so they must be initialised before
// traits_.
Life::Life(const Population& population, const FleetSettings& settings, std::uint64_t player)
    : population_(population), settings_(settings), random_(settings.seed, player), traits_(DrawTraits()) {}

PlayerTraits Life::DrawTraits() const {
  const Population& p = population_;
  PlayerTraits t;
  t.tier = PickByWeight(
      p.tiers, [](const auto& tier) { return tier.share; }, random_.Uniform(-1, Purpose::Tier));
  t.memoryMb =
      p.devices[static_cast<std::size_t>(PickByWeight(
                    p.devices, [](const auto& d) { return d.share; }, random_.Uniform(-1, Purpose::Device)))]
          .memoryMb;
  const double spanDays = std::max(1.0, settings_.installsOverDays);
  t.installMs = static_cast<std::int64_t>(random_.Uniform(-1, Purpose::Install) * spanDays *
                                          static_cast<double>(kDayMs));
  // The exponential makes the spread multiplicative: a normal draw of 0 gives the population's
  // pace, and the floor is 1.
  t.pace = std::max(1.0, p.pace * std::exp(p.paceSpread * random_.Normal(-1, Purpose::Traits, 0)));
  // Each behaviour rate varies between players around the population's rate.
  auto around = [&](double rate, std::uint64_t k) {
    return Clamp01(rate + 0.1 * random_.Normal(-1, Purpose::Traits, k));
  };
  t.skill = std::clamp(around(p.skill, 1), 0.05, 1.0);
  t.takeRewarded = around(p.takeRewarded, 2);
  t.watchToEnd = around(p.watchToEnd, 3);
  t.tapAds = Clamp01(p.tapAds * std::exp(0.5 * random_.Normal(-1, Purpose::Traits, 4)));
  t.buyLooks = around(p.buyLooks, 5);
  return t;
}

bool Life::Returns(int day, int fullScreenAds) const {
  double chance = population_.RetentionOn(day);
  // Each ad multiplies the chance: a strength of 0.02 and 10 ads leave 0.98^10, about 82% of it.
  if (population_.fatigue) chance *= std::pow(1 - population_.fatigueStrength, fullScreenAds);
  return random_.Chance(chance, day, Purpose::Return);
}

int Life::SessionsOn(int day) const {
  // One session, plus a Poisson number of further ones (Knuth's product of uniforms).
  const double mean = population_.sessionsPerDay - 1;
  // With a mean of 2 the limit is about 0.135: uniforms 0.5, 0.6, 0.4 give products 0.5, 0.3,
  // 0.12, so two extra sessions. A mean of 0 or less gives none, as a uniform is below 1.
  const double limit = std::exp(-mean);
  double product = random_.Uniform(day, Purpose::Sessions, 0);
  int extra = 0;
  while (product > limit && extra < kMaxSessionsPerDay - 1) {
    ++extra;
    product *= random_.Uniform(day, Purpose::Sessions, static_cast<std::uint64_t>(extra));
  }
  return 1 + extra;
}

std::int64_t Life::StartWithinDay(int day, int k) const {
  const auto& hours = population_.hours;
  // Draws 2k and 2k + 1 belong to session k, so the hour and the moment within it are independent.
  const int hour = PickByWeight(
      hours, [](double w) { return w; },
      random_.Uniform(day, Purpose::SessionTime, static_cast<std::uint64_t>(2 * k)));
  const auto within = static_cast<std::int64_t>(
      random_.Uniform(day, Purpose::SessionTime, static_cast<std::uint64_t>(2 * k + 1)) *
      static_cast<double>(kHourMs));
  return hour * kHourMs + within;
}

std::vector<SessionPlan> Life::DayPlan(int day, int firstNumber) const {
  const std::int64_t dayStart = traits_.installMs + day * kDayMs, dayEnd = dayStart + kDayMs;
  const std::int64_t runEnd = settings_.days * kDayMs;
  const int count = SessionsOn(day);
  std::vector<std::int64_t> starts;
  for (int k = 0; k < count; ++k) {
    // Sessions start at local hours of the calendar; the install itself is the first of day 0.
    const std::int64_t midnight = (dayStart / kDayMs) * kDayMs;
    std::int64_t at = midnight + StartWithinDay(day, k);
    // A player's day runs 24 hours from the install time. After a 14:00 install, a 09:00 session
    // falls before the window and moves to 09:00 the next morning, still inside it.
    if (at < dayStart) at += kDayMs;
    starts.push_back(day == 0 && k == 0 ? dayStart : at);
  }
  std::sort(starts.begin(), starts.end());
  std::vector<SessionPlan> plans;
  std::int64_t free = dayStart;
  for (int k = 0; k < count; ++k) {
    SessionPlan s;
    // Unique across days because k stays below kMaxSessionsPerDay, well under 64.
    s.key = static_cast<std::int64_t>(day) * 64 + k;
    s.day = day;
    s.startMs = std::max(starts[static_cast<std::size_t>(k)], free);
    // Starts are sorted and free never moves back, so later sessions would be too late as well.
    if (s.startMs >= dayEnd || s.startMs >= runEnd) break;
    const double minutes =
        population_.sessionMinutes *
        std::exp(population_.sessionSpread * random_.Normal(s.key, Purpose::SessionLength));
    s.lengthMs = std::clamp<std::int64_t>(static_cast<std::int64_t>(minutes * 60000.0), 30000, 3 * kHourMs);
    // Can differ from day: that 09:00 session belongs to day 0 but to the calendar day after the
    // install.
    s.calendarDay = static_cast<int>(s.startMs / kDayMs);
    s.number = firstNumber + static_cast<int>(plans.size());
    s.offline = random_.Chance(population_.offlineShare, s.key, Purpose::Connection);
    // A 30-minute session starting at 10:00 holds the next one back until 10:35.
    free = s.startMs + s.lengthMs + kMinGapMs;
    plans.push_back(s);
  }
  return plans;
}

std::int64_t Life::ExpectedWorkMs() const {
  std::int64_t ms = 0;
  int number = 1;
  for (int day = 0; traits_.installMs + day * kDayMs < settings_.days * kDayMs; ++day) {
    // Passing 0 ads leaves fatigue out, since no session has been played to count them.
    if (day > 0 && !Returns(day, 0)) continue;
    const std::vector<SessionPlan> plans = DayPlan(day, number);
    for (const SessionPlan& plan : plans) ms += plan.lengthMs;
    number += static_cast<int>(plans.size());
  }
  return ms;
}

PlayerRow Life::Live(SessionPlayer& player) {
  PlayerRow row;
  row.index = random_.player();
  row.tier = traits_.tier;
  row.installMs = traits_.installMs;
  row.thresholdFiredOn.assign(kThresholds, -1);
  // Holds the ads of the latest active day; skipped days leave it unchanged.
  int lastActiveAds = 0, number = 1;
  for (int day = 0; traits_.installMs + day * kDayMs < settings_.days * kDayMs; ++day) {
    if (day > 0 && !Returns(day, lastActiveAds)) continue;
    int ads = 0;
    for (const SessionPlan& plan : DayPlan(day, number)) {
      SessionOutcome outcome = player.Play(plan, traits_, random_);
      outcome.row.startMs = plan.startMs;
      outcome.row.day = plan.day;
      outcome.row.calendarDay = plan.calendarDay;
      ads += outcome.row.fullScreen;
      // Only the first win of a chapter is dated; -1 marks one not yet won, and replays keep the
      // earlier day.
      for (int chapter : outcome.chaptersWon)
        if (chapter >= 1 && chapter <= kChapters && row.chapterWonOn[chapter - 1] < 0)
          row.chapterWonOn[chapter - 1] = day;
      for (const std::string& name : outcome.eventsFired)
        for (int t = 0; t < kThresholds; ++t)
          if (name == kThresholdNames[t] && row.thresholdFiredOn[t] < 0) row.thresholdFiredOn[t] = day;
      row.sessions.push_back(std::move(outcome.row));
      ++number;
    }
    lastActiveAds = ads;
  }
  return row;
}

}  // namespace fleet
