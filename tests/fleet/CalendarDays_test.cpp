#include <gtest/gtest.h>

#include "fleet/figures/Aggregate.h"

namespace {

constexpr std::int64_t kHour = 3600LL * 1000, kDay = 24 * kHour;

fleet::SessionRow SessionAt(std::int64_t startMs, std::int64_t lengthMs, std::int64_t revenue,
                            std::int64_t paidAfterMidnight = 0) {
  fleet::SessionRow s;
  s.startMs = startMs;
  s.lengthMs = lengthMs;
  s.calendarDay = static_cast<int>(startMs / kDay);
  s.impressions[fleet::kInterstitial][0] = 2;
  s.revenueMicros[fleet::kInterstitial][0] = revenue;
  s.nextDayMicros[fleet::kInterstitial] = paidAfterMidnight;
  return s;
}

fleet::PlayerRow Player(std::uint64_t index, std::int64_t installMs,
                        std::vector<fleet::SessionRow> sessions) {
  fleet::PlayerRow p;
  p.index = index;
  p.installMs = installMs;
  for (auto& s : sessions) s.day = static_cast<int>((s.startMs - installMs) / kDay);
  p.sessions = std::move(sessions);
  return p;
}

// A session over midnight is active on both days and its revenue goes to the day it was paid on;
// the session itself counts on the day it started.
TEST(CalendarDays, ASessionOverMidnightCountsOnBothDaysAndItsRevenueWhereItWasPaid) {
  fleet::Aggregate all;
  all.Add(Player(0, 0, {SessionAt(23 * kHour + 30 * 60000, kHour, 9'000, 4'000)}));
  all.Add(Player(1, 0, {SessionAt(kDay + 2 * kHour, 60000, 1'000)}));
  const fleet::FleetFigures f = all.Finalize({2, 3, 1, 0});
  ASSERT_GE(f.calendar.size(), 2u);
  EXPECT_EQ(f.calendar[0].dau, 1);
  EXPECT_EQ(f.calendar[1].dau, 2);
  EXPECT_EQ(f.calendar[0].sessions, 1);
  EXPECT_EQ(f.calendar[1].sessions, 1);
  EXPECT_DOUBLE_EQ(f.calendar[0].revenue, 0.005);
  EXPECT_DOUBLE_EQ(f.calendar[1].revenue, 0.005);
  EXPECT_DOUBLE_EQ(f.calendar[1].arpdauByFormat[fleet::kInterstitial].value, 0.0025);
  EXPECT_DOUBLE_EQ(f.revenue, 0.010);
}

// Day n is a 24-hour window from the install; calendar day n is the n-th date after the install's.
TEST(CalendarDays, RetentionByPlayersDayAndByCalendarDay) {
  fleet::Aggregate all;
  const std::int64_t evening = 20 * kHour;
  // Back the next morning: the player's day 0 still, but calendar day 1.
  all.Add(Player(0, evening, {SessionAt(evening, 60000, 0), SessionAt(kDay + 8 * kHour, 60000, 0)}));
  // Back the next evening, 25 hours on: day 1 by both.
  all.Add(Player(1, evening, {SessionAt(evening, 60000, 0), SessionAt(kDay + 21 * kHour, 60000, 0)}));
  // Never back; and a player installed on the run's last day qualifies for neither day 1.
  all.Add(Player(2, evening, {SessionAt(evening, 60000, 0)}));
  all.Add(Player(3, 2 * kDay, {SessionAt(2 * kDay, 60000, 0)}));
  const fleet::FleetFigures f = all.Finalize({4, 3, 1, 0});
  const fleet::CohortDayFigures& d1 = f.cohort.at(1);
  EXPECT_EQ(d1.qualifying, 3);
  EXPECT_DOUBLE_EQ(d1.retention.value, 1.0 / 3);
  EXPECT_EQ(d1.calendarQualifying, 3);
  EXPECT_DOUBLE_EQ(d1.calendarRetention.value, 2.0 / 3);
  EXPECT_DOUBLE_EQ(f.cohort.at(0).calendarRetention.value, 1.0);
}

}  // namespace
