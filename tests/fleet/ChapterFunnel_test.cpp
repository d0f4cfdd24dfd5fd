#include <gtest/gtest.h>

#include "fleet/distribute/Workers.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"
#include "support/TestSizes.h"

namespace {

// The default population on the real game: players take their time and fail now and then, so the
// story is not over on the day of the install.
TEST(ChapterFunnel, FewerPlayersReachTheLaterChaptersByDaySevenOnWorkerThreads) {
  fleet::Population population;
  population.sessionMinutes = testing_support::Sized(population.sessionMinutes, 2.0);
  fleet::WorldInputs inputs;
  inputs.population = &population;
  inputs.profile = fleet::DefaultEconomics();
  const fleet::FleetSettings settings{testing_support::Sized<std::uint64_t>(12, 3), 9, 3, 0};
  const fleet::Aggregate fleet = fleet::Workers(8).Run(0, settings.players, [&](std::uint64_t player) {
    fleet::GameSession sessions(inputs);
    return fleet::Life(population, settings, player).Live(sessions);
  });
  const auto figures = fleet.Finalize(settings);
  ASSERT_EQ(figures.funnelDay7[0].n, static_cast<int>(settings.players));
  if (testing_support::kFullSizes) {
    EXPECT_GT(figures.funnelDay7[0].value, 0.9);
    // The quickest sure player would have about nine in ten through chapter 6 and two in three
    // through the story by then.
    EXPECT_LT(figures.funnelDay7[5].value, 0.9);
    EXPECT_LT(figures.funnelDay7[9].value, 0.5);
    EXPECT_LT(figures.funnelDay7[9].value, figures.funnelDay7[2].value);
  }
  // Chapters are won in order: no player is counted past a chapter they were not counted in.
  for (const fleet::PlayerRow& p : fleet.rows())
    for (int k = 1; k < fleet::kChapters; ++k)
      if (p.chapterWonOn[k] >= 0) {
        EXPECT_GE(p.chapterWonOn[k - 1], 0) << "player " << p.index << " chapter " << k;
        EXPECT_LE(p.chapterWonOn[k - 1], p.chapterWonOn[k]) << "player " << p.index << " chapter " << k;
      }
}

}  // namespace
