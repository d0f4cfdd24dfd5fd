#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "fleet/figures/Aggregate.h"
#include "fleet/life/KeyedRandom.h"
#include "fleet/output/FleetOutput.h"

namespace {

constexpr std::int64_t kDay = 24LL * 3600 * 1000;

TEST(KeyedRandom, ADrawDependsOnItsKeyOnly) {
  const fleet::KeyedRandom a(7, 3), b(7, 3), other(7, 4);
  EXPECT_EQ(a.Bits(2, fleet::Purpose::Return, 5), b.Bits(2, fleet::Purpose::Return, 5));
  std::set<std::uint64_t> seen;
  for (auto purpose : {fleet::Purpose::Return, fleet::Purpose::Sessions})
    for (std::int64_t session = -1; session < 3; ++session)
      for (std::uint64_t k = 0; k < 3; ++k) seen.insert(a.Bits(session, purpose, k));
  seen.insert(other.Bits(2, fleet::Purpose::Return, 5));
  EXPECT_EQ(seen.size(), 25u);
  double sum = 0;
  for (std::uint64_t k = 0; k < 20000; ++k) sum += a.Normal(0, fleet::Purpose::Traits, k);
  EXPECT_NEAR(sum / 20000, 0, 0.03);
}

TEST(Estimate, IntervalsOnlyFromThirtyPlayersAndTheRatioOfSums) {
  std::vector<double> few(29, 1.0), many(100);
  for (int i = 0; i < 100; ++i) many[i] = i % 2;
  EXPECT_FALSE(fleet::MeanOf(few).low);
  const fleet::Estimate m = fleet::MeanOf(many);
  EXPECT_DOUBLE_EQ(m.value, 0.5);
  EXPECT_NEAR(*m.high - m.value, 1.96 * std::sqrt(0.25 * 100 / 99) / 10, 1e-3);
  const std::vector<double> num{2, 4, 0}, den{1, 1, 0};
  EXPECT_DOUBLE_EQ(fleet::RatioOf(num, den).value, 3);
  EXPECT_FALSE(fleet::RatioOf(std::vector<double>{0}, std::vector<double>{0}).available);
}

TEST(Estimate, AShareOfPlayersTakesWilsonsIntervalWhichStaysWithinZeroAndOne) {
  struct Case {
    int held, players;
    double low, high;  // Wilson's 95% score interval
  };
  const Case cases[] = {
      {0, 40, 0, 0.0876}, {40, 40, 0.9124, 1}, {1, 50, 0.0035, 0.1050}, {20, 40, 0.3520, 0.6480}};
  for (const Case& c : cases) {
    std::vector<double> values(static_cast<std::size_t>(c.players), 0.0);
    std::fill_n(values.begin(), c.held, 1.0);
    const fleet::Estimate e = fleet::ShareOf(values);
    ASSERT_TRUE(e.low && e.high) << c.held << " of " << c.players;
    EXPECT_DOUBLE_EQ(e.value, static_cast<double>(c.held) / c.players);
    EXPECT_NEAR(*e.low, c.low, 1e-4) << c.held << " of " << c.players;
    EXPECT_NEAR(*e.high, c.high, 1e-4) << c.held << " of " << c.players;
  }
  // Over the players with a denominator only.
  const std::vector<double> num(40, 1.0), den(40, 0.0);
  EXPECT_FALSE(fleet::ShareOf(num, den).available);
}

// The thresholds' quantiles are found together, their resamples side by side on every core once there
// are enough of them (5,000 players): each is still the quantile found on its own.
TEST(Estimate, QuantilesFoundTogetherAreEachTheQuantileFoundAlone) {
  const double qs[] = {0.5, 0.6, 0.7, 0.8, 0.9};
  const std::uint64_t seeds[] = {11, 12, 13, 14, 15};
  for (const int players : {10, 100, 5000}) {
    std::vector<double> values;
    for (int i = 0; i < players; ++i) values.push_back(static_cast<double>((i * 7919) % 1000) / 100.0);
    const std::vector<fleet::Estimate> together = fleet::QuantilesOf(values, qs, seeds);
    ASSERT_EQ(together.size(), 5u);
    for (std::size_t t = 0; t < 5; ++t) {
      const fleet::Estimate alone = fleet::QuantileOf(values, qs[t], seeds[t]);
      EXPECT_EQ(together[t].value, alone.value) << players << " players, q " << qs[t];
      EXPECT_EQ(together[t].low, alone.low) << players << " players, q " << qs[t];
      EXPECT_EQ(together[t].high, alone.high) << players << " players, q " << qs[t];
      EXPECT_EQ(together[t].low.has_value(), players >= fleet::kMinPlayersForInterval);
    }
  }
}

TEST(CohortReachNote, SaysWhichHeadlineCohortDaysARunIsTooShortFor) {
  const std::pair<fleet::FleetSettings, const char*> cases[] = {
      {{10, 1, 1, 0},
       "--days 1 reaches no cohort day, so D7 and D30 are n/a: D7 needs --days 9, D30 --days 32"},
      {{10, 8, 1, 0}, "--days 8 reaches cohort day 6 at most, so D7 and D30 are n/a"},
      {{10, 9, 1, 0},
       "--days 9 reaches cohort day 7 at most, so D30 is n/a: D7 needs --days 9, D30 --days 32"},
      {{10, 20, 1, 3}, "(every install's, spread over 3 days: 11 and 34)"},
      {{10, 32, 1, 0}, ""},
  };
  for (const auto& [settings, note] : cases) {
    const std::string text = fleet::CohortReachNote(settings);
    if (*note == 0)
      EXPECT_EQ(text, "");
    else
      EXPECT_NE(text.find(note), std::string::npos) << text;
  }
}

fleet::SessionRow Session(int day, std::int64_t revenueMicros) {
  fleet::SessionRow s;
  s.day = s.calendarDay = day;
  s.startMs = day * kDay + 3600 * 1000;
  s.lengthMs = 60000;
  s.impressions[fleet::kInterstitial][0] = 1;
  s.revenueMicros[fleet::kInterstitial][0] = revenueMicros;
  return s;
}

TEST(Aggregate, CohortFiguresPastTheRunsEndAreNotAvailable) {
  fleet::Aggregate all;
  for (std::uint64_t i = 0; i < 40; ++i) {
    fleet::PlayerRow p;
    p.index = i;
    p.sessions.push_back(Session(0, 10000));
    if (i % 4 == 0) p.sessions.push_back(Session(1, 20000));
    all.Add(p);
  }
  const fleet::FleetFigures f = all.Finalize({40, 7, 1, 0});
  EXPECT_EQ(f.calendar.size(), 7u);
  EXPECT_EQ(f.calendar[1].dau, 10);
  EXPECT_DOUBLE_EQ(f.calendar[1].arpdau.value, 0.02);
  EXPECT_DOUBLE_EQ(f.cohort[1].retention.value, 0.25);
  EXPECT_NEAR(f.cohort[6].revenuePerInstall.value, 0.015, 1e-12);
  EXPECT_FALSE(f.cohort[7].retention.available);
  EXPECT_EQ(f.cohort[7].qualifying, 0);
  EXPECT_DOUBLE_EQ(f.experience.interstitialsPerSession.value, 1);
}

TEST(Aggregate, AnIntervalNeedsThirtyPlayersInItsDenominatorAndMoneyNeverGoesBelowZero) {
  fleet::Aggregate all;
  for (std::uint64_t i = 0; i < 60; ++i) {
    fleet::PlayerRow p;
    p.index = i;
    p.sessions.push_back(Session(0, i == 0 ? 2000000 : 0));  // one player earns it all
    if (i < 6) p.sessions.push_back(Session(1, 10000 * static_cast<std::int64_t>(i + 1)));
    all.Add(p);
  }
  const fleet::FleetFigures f = all.Finalize({60, 3, 1, 0});
  const fleet::Estimate& quietDay = f.calendar[1].arpdau;
  EXPECT_EQ(f.calendar[1].dau, 6);
  EXPECT_EQ(quietDay.n, 6);
  EXPECT_FALSE(quietDay.low || quietDay.high);
  for (const fleet::Estimate& e : {f.calendar[0].arpdau, f.cohort[0].revenuePerInstall}) {
    ASSERT_TRUE(e.low) << e.value;
    EXPECT_EQ(*e.low, 0);
  }
  const fleet::Estimate& retained = f.cohort[1].retention;  // 6 of 60
  ASSERT_TRUE(retained.low && retained.high);
  EXPECT_GT(*retained.low, 0);
  EXPECT_LT(*retained.high, 0.21);
}

TEST(Aggregate, TheRetentionTriangleHasARowPerInstallDayUpToTheDaysThatEndedInTheRun) {
  fleet::Aggregate all;
  for (std::uint64_t i = 0; i < 14; ++i) {
    fleet::PlayerRow p;
    p.index = i;
    const int installDay = i < 10 ? 0 : 2;  // ten players on the first day, four on the third
    p.installMs = installDay * kDay;
    for (int n : {0, 1}) {
      if (n == 1 && i % 2 == 1) continue;  // every other player comes back on their day 1
      fleet::SessionRow s = Session(installDay + n, 0);
      s.day = n;
      p.sessions.push_back(s);
    }
    all.Add(p);
  }
  const fleet::FleetFigures f = all.Finalize({14, 4, 1, 0});
  ASSERT_EQ(f.installCohorts.size(), 2u);
  EXPECT_EQ(f.installCohorts[0].installDay, 0);
  EXPECT_EQ(f.installCohorts[0].installs, 10);
  EXPECT_EQ(f.installCohorts[0].retention, (std::vector<double>{1, 0.5, 0, 0}));
  EXPECT_EQ(f.installCohorts[1].installDay, 2);
  EXPECT_EQ(f.installCohorts[1].retention, (std::vector<double>{1, 0.5}));  // days 2 and 3 of a 4-day run
}

TEST(Aggregate, DistributionsCountEachValueInTheBinFromItsLowerEdge) {
  fleet::Aggregate all;
  for (std::int64_t micros : {0, 5'000, 10'000, 10'000, 7'000'000}) {  // $0, $0.005, $0.01 twice, $7
    fleet::PlayerRow p;
    p.sessions.push_back(Session(0, micros));
    all.Add(p);
  }
  const fleet::DistributionFigures d = all.Finalize({5, 2, 1, 0}).distributions;
  EXPECT_EQ(d.revenuePerPlayer.counts, (std::vector<int>{2, 2, 0, 0, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(d.sessionMinutes.counts[1], 5);        // one minute each: the bin from 1
  EXPECT_EQ(d.sessionsPerActiveDay.counts[0], 5);  // one session on each player's one day
}

TEST(Aggregate, SplittingThePlayersIntoBlocksChangesNoFigure) {
  fleet::Aggregate whole, first, second;
  for (std::uint64_t i = 0; i < 50; ++i) {
    fleet::PlayerRow p;
    p.index = i;
    p.sessions.push_back(Session(static_cast<int>(i % 3), static_cast<std::int64_t>(i) * 1000));
    p.sessions.back().gapsMs = {static_cast<std::int32_t>(i * 700)};
    whole.Add(p);
    (i < 20 ? first : second).Add(p);
  }
  first.Append(std::move(second));
  const auto a = whole.Finalize({50, 3, 9, 0}), b = first.Finalize({50, 3, 9, 0});
  EXPECT_EQ(a.experience.medianSecondsBetweenFullScreen.value,
            b.experience.medianSecondsBetweenFullScreen.value);
  EXPECT_EQ(*a.experience.medianSecondsBetweenFullScreen.low,
            *b.experience.medianSecondsBetweenFullScreen.low);
  EXPECT_EQ(a.cohort[0].revenuePerInstall.value, b.cohort[0].revenuePerInstall.value);
}

}  // namespace

namespace {

TEST(Aggregate, ArpdauByFormatAddsUpToTheDaysArpdau) {
  fleet::Aggregate all;
  for (std::uint64_t i = 0; i < 40; ++i) {
    fleet::PlayerRow p;
    p.index = i;
    fleet::SessionRow s = Session(0, 10000);
    s.revenueMicros[1][1] = 30000;  // a rewarded video on the second network
    p.sessions.push_back(s);
    all.Add(p);
  }
  const fleet::CalendarDayFigures day = all.Finalize({40, 2, 1, 0}).calendar[0];
  EXPECT_NEAR(day.arpdauByFormat[fleet::kInterstitial].value, 0.01, 1e-12);
  EXPECT_NEAR(day.arpdauByFormat[1].value, 0.03, 1e-12);
  double sum = 0;
  for (const fleet::Estimate& e : day.arpdauByFormat) sum += e.value;
  EXPECT_NEAR(sum, day.arpdau.value, 1e-12);
}

}  // namespace
