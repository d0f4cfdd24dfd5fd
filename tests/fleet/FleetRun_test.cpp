#include <gtest/gtest.h>

#include <algorithm>

#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"
#include "fleet/output/FleetOutput.h"

namespace {

// A small fleet of real sessions: the game and the SDK as `howl fleet` plays them.
class FleetRun : public ::testing::Test {
 protected:
  fleet::Aggregate Run(int workers, const fleet::FleetSettings& settings) {
    inputs.population = &population;
    inputs.profile = fleet::DefaultEconomics();
    return fleet::Workers(workers).Run(0, settings.players, [&](std::uint64_t player) {
      fleet::GameSession sessions(inputs);
      return fleet::Life(population, settings, player).Live(sessions);
    });
  }
  fleet::Population population;
  fleet::WorldInputs inputs;
};

TEST_F(FleetRun, TheSameFleetGivesTheSameBytesWithOneAndEightWorkerThreads) {
  population.d1 = 0.9;
  population.sessionMinutes = 1;  // short sessions keep the sanitizer builds quick
  const fleet::FleetSettings settings{8, 2, 4, 0};
  const fleet::Aggregate one = Run(1, settings), eight = Run(8, settings);
  EXPECT_EQ(fleet::FiguresJson(one.Finalize(settings)).dump(),
            fleet::FiguresJson(eight.Finalize(settings)).dump());
  // A player's second session is the SDK's session 2 on the same store, and day-two sessions exist.
  int dayOne = 0;
  for (const auto& p : one.rows()) dayOne += p.ActiveOn(1) ? 1 : 0;
  EXPECT_GT(dayOne, 0);
  const auto figures = one.Finalize(settings);
  EXPECT_GT(figures.revenue, 0);
  EXPECT_EQ(figures.experience.rewardsLost, 0);
}

constexpr std::int64_t kHour = 3600 * 1000;

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Two launches on one player's store, the second a day later: the SDK counts session 2 and play day 1.
TEST_F(FleetRun, APlayersSecondLaunchIsSessionTwoAndTheNextDayIsPlayDayOne) {
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  inputs.detail = true;
  fleet::GameSession sessions(inputs);
  const fleet::KeyedRandom random(3, 0);
  const fleet::PlayerTraits traits;
  const auto first = sessions.Play({0, 0, 0, 1, 9 * kHour, 120000, false}, traits, random);
  const auto second = sessions.Play({64, 1, 1, 2, 35 * kHour, 120000, false}, traits, random);
  EXPECT_TRUE(Has(first.detail, "User Session No is 1"));
  EXPECT_TRUE(Has(first.detail, "User Play Day is 0"));
  EXPECT_TRUE(Has(second.detail, "User Session No is 2"));
  EXPECT_TRUE(Has(second.detail, "User Play Day is 1"));
  const auto& store = sessions.store();
  EXPECT_TRUE(std::any_of(store.begin(), store.end(), [](const auto& e) {
    return e.key == "SDKsessionNumber" && std::get<int>(e.value) == 2;
  }));
}

// App-open show requests are the SDK's own: the launch's (not yet due in session 1, shown in session
// 2), and a return only when it asks for an ad, never each return from the SDK's own full-screen ads.
TEST_F(FleetRun, AppOpenShowRequestsAreTheLaunchAndTheReturnsThatAsk) {
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  fleet::GameSession sessions(inputs);
  const fleet::KeyedRandom random(3, 0);
  const fleet::PlayerTraits traits;
  const auto first = sessions.Play({0, 0, 0, 1, 9 * kHour, 300000, false}, traits, random);
  const auto second = sessions.Play({64, 1, 1, 2, 35 * kHour, 300000, false}, traits, random);
  EXPECT_GT(first.row.fullScreen, 1) << "the SDK's own ads took the player away and back";
  EXPECT_EQ(first.row.showRequests[fleet::kAppOpen], 1);
  EXPECT_EQ(first.row.ImpressionsOf(fleet::kAppOpen), 0);
  EXPECT_EQ(second.row.ImpressionsOf(fleet::kAppOpen), 1);
  EXPECT_GE(second.row.showRequests[fleet::kAppOpen], 1);
  EXPECT_LE(second.row.showRequests[fleet::kAppOpen], 2);
}

// The session's length comes while a long rewarded video is up: the player quits once it has closed,
// and the reward it earned reaches the game.
TEST_F(FleetRun, ASessionCutWhileAnAdIsUpQuitsAfterTheCloseAndLosesNoReward) {
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  for (sim::NetworkProfile* n : {&inputs.profile.max, &inputs.profile.admob}) {
    n->rewarded.duration = 200;
    n->rewarded.fill = 1;
  }
  fleet::GameSession sessions(inputs);
  fleet::PlayerTraits traits;
  traits.takeRewarded = 1;  // takes the double-coin video of the first win
  traits.tapAds = 1;        // the tap, halfway through the video, comes after the session's length
  const auto out = sessions.Play({0, 0, 0, 1, 9 * kHour, 60000, false}, traits, fleet::KeyedRandom(1, 0));
  ASSERT_GE(out.row.impressions[1][0] + out.row.impressions[1][1], 1);  // a rewarded video showed
  EXPECT_GT(out.row.lengthMs, 200000);  // the quit waited for the video's close
  EXPECT_GE(out.row.rewardedCompleted, 1);
  EXPECT_EQ(out.row.rewardsLost, 0);
}

}  // namespace
