#include <gtest/gtest.h>

#include <atomic>

#include "fleet/distribute/Workers.h"
#include "fleet/life/Life.h"
#include "fleet/output/FleetOutput.h"

namespace {

// Shows `ads` full-screen ads a session, each paying a little by the player's draws.
class FakeSessions : public fleet::SessionPlayer {
 public:
  explicit FakeSessions(int ads) : ads_(ads) {}
  fleet::SessionOutcome Play(const fleet::SessionPlan& plan, const fleet::PlayerTraits&,
                             const fleet::KeyedRandom& random) override {
    fleet::SessionOutcome out;
    out.row.lengthMs = plan.lengthMs;
    out.row.fullScreen = ads_;
    out.row.impressions[fleet::kInterstitial][0] = ads_;
    out.row.revenueMicros[fleet::kInterstitial][0] =
        ads_ * static_cast<std::int64_t>(1000 + 9000 * random.Uniform(plan.key, fleet::Purpose::Behaviour));
    if (plan.number == 1) out.chaptersWon = {1};
    return out;
  }

 private:
  int ads_;
};

fleet::Aggregate Fleet(const fleet::Population& population, const fleet::FleetSettings& settings, int ads,
                       int workers) {
  return fleet::Workers(workers).Run(0, settings.players, [&](std::uint64_t i) {
    FakeSessions sessions(ads);
    return fleet::Life(population, settings, i).Live(sessions);
  });
}

TEST(Life, WithRetentionZeroAfterDayOneNobodyPlaysOnDayTwo) {
  fleet::Population p;
  p.d1 = 0.5;
  p.d7 = p.d30 = 0;
  const auto figures = Fleet(p, {200, 4, 3, 0}, 0, 1).Finalize({200, 4, 3, 0});
  EXPECT_GT(figures.cohort[1].retention.value, 0.35);
  EXPECT_EQ(figures.cohort[2].retention.value, 0);
  EXPECT_EQ(figures.cohort[3].retention.value, 0);
}

TEST(Life, FatigueLowersTheReturnAfterADayOfManyAds) {
  fleet::Population p;
  p.d1 = 0.6;
  const fleet::FleetSettings s{600, 3, 5, 0};
  const double light = Fleet(p, s, 0, 1).Finalize(s).cohort[1].retention.value;
  const double heavy = Fleet(p, s, 8, 1).Finalize(s).cohort[1].retention.value;
  p.fatigue = false;
  const double heavyWithoutFatigue = Fleet(p, s, 8, 1).Finalize(s).cohort[1].retention.value;
  EXPECT_LT(heavy, light - 0.05);
  EXPECT_EQ(heavyWithoutFatigue, light);  // the same draws: only fatigue changed who returns
}

TEST(Life, TheResultIsTheSameForAnyNumberOfWorkerThreads) {
  const fleet::Population p;
  const fleet::FleetSettings s{120, 7, 11, 2};
  const std::string one = fleet::FiguresJson(Fleet(p, s, 2, 1).Finalize(s)).dump();
  const std::string eight = fleet::FiguresJson(Fleet(p, s, 2, 8).Finalize(s)).dump();
  EXPECT_EQ(one, eight);
}

std::int64_t PlayedMs(const fleet::PlayerRow& row) {
  std::int64_t ms = 0;
  for (const fleet::SessionRow& session : row.sessions) ms += session.lengthMs;
  return ms;
}

// The expected work is the life's sessions without playing them: exact when no ad keeps a player away,
// an upper bound when ads do.
TEST(LifeWork, TheExpectedWorkIsTheSessionsOfTheLifeWhenNoAdKeepsThePlayerAway) {
  fleet::Population p;
  const fleet::FleetSettings s{40, 10, 3, 2};
  bool someShorter = false;
  for (std::uint64_t i = 0; i < s.players; ++i) {
    FakeSessions withAds(8);
    p.fatigue = false;
    EXPECT_EQ(fleet::Life(p, s, i).ExpectedWorkMs(), PlayedMs(fleet::Life(p, s, i).Live(withAds))) << i;
    p.fatigue = true;
    const std::int64_t tired = PlayedMs(fleet::Life(p, s, i).Live(withAds));
    EXPECT_GE(fleet::Life(p, s, i).ExpectedWorkMs(), tired) << i;
    someShorter = someShorter || fleet::Life(p, s, i).ExpectedWorkMs() > tired;
  }
  EXPECT_TRUE(someShorter);
}

// Workers started in any order of the block's places give the rows in player order.
TEST(Life, WorkersTakeThePlayersInTheOrderGivenAndGiveTheRowsInPlayerOrder) {
  const fleet::Population p;
  const fleet::FleetSettings s{30, 3, 11, 1};
  std::vector<std::uint64_t> backwards(s.players);
  for (std::uint64_t k = 0; k < s.players; ++k) backwards[k] = s.players - 1 - k;
  std::vector<std::uint64_t> started;
  const fleet::Aggregate rows = fleet::Workers(1, backwards).Run(0, s.players, [&](std::uint64_t i) {
    started.push_back(i);
    FakeSessions sessions(1);
    return fleet::Life(p, s, i).Live(sessions);
  });
  EXPECT_EQ(started, backwards);
  EXPECT_EQ(fleet::FiguresJson(rows.Finalize(s)).dump(),
            fleet::FiguresJson(Fleet(p, s, 1, 4).Finalize(s)).dump());
  for (const std::vector<std::uint64_t>& wrong :
       {std::vector<std::uint64_t>{0, 1}, std::vector<std::uint64_t>(s.players, 0)})
    EXPECT_THROW(
        (void)fleet::Workers(2, wrong).Run(0, s.players, [](std::uint64_t) { return fleet::PlayerRow{}; }),
        std::invalid_argument);
}

TEST(Life, APlayerFailingOnOneOfTheThreadsFailsTheRun) {
  const fleet::Population p;
  const fleet::FleetSettings s{50, 2, 1, 0};
  EXPECT_THROW((void)fleet::Workers(4).Run(0, 50,
                                           [&](std::uint64_t i) -> fleet::PlayerRow {
                                             if (i == 17) throw std::runtime_error("player 17 crashed");
                                             FakeSessions sessions(1);
                                             return fleet::Life(p, s, i).Live(sessions);
                                           }),
               std::runtime_error);
}

// Once asked to stop, no player starts; those under way finish, and the rows are a first block of
// players, whatever the number of threads.
TEST(Life, AStoppedRunKeepsTheFirstPlayersPlayed) {
  for (int workers : {1, 4}) {
    std::atomic<bool> stop{false};
    std::atomic<int> started{0};
    const fleet::Aggregate rows = fleet::Workers(workers, {}, &stop).Run(10, 200, [&](std::uint64_t i) {
      ++started;
      if (i == 30) stop = true;
      fleet::PlayerRow row;
      row.index = i;
      return row;
    });
    ASSERT_GE(rows.rows().size(), 21u) << workers;
    EXPECT_EQ(rows.rows().size(), static_cast<std::size_t>(started.load())) << workers;
    for (std::size_t k = 0; k < rows.rows().size(); ++k) EXPECT_EQ(rows.rows()[k].index, 10 + k);
  }
}

}  // namespace
