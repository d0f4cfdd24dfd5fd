/*
 * Checks that the first kill opens a timed prompt just once per visit, and that Replay restores
 * time, shows its ad and loads the open world again.
 */
#include <gtest/gtest.h>

#include "game/combat/WolfTestKit.h"
#include "game/openworld/OpenWorldGameManager.h"

using game_testing::WolfTest;

namespace {

class FirstKillPrompt : public WolfTest {};

TEST_F(FirstKillPrompt, TheFirstKillShowsThePromptFromOneToThreeSecondsLaterAndLaterKillsNothing) {
  auto& world = OpenWorld();
  runner().Frame();
  world.EnableKillPanel();
  EXPECT_TRUE(world.FirstKill);
  EXPECT_TRUE(log().Contains("FirstKill is now true for the first time"));
  runner().Advance(0.9);
  EXPECT_FALSE(Shown(world.FirstKillPanel));
  runner().Advance(0.2);
  EXPECT_TRUE(Shown(world.FirstKillPanel));
  // This call at about 1.1 s must not extend the prompt: it is still up at 2.9 s and gone by 3.1
  // s, counted from the first kill.
  world.EnableKillPanel();  // a second kill while the prompt is up
  runner().Advance(1.8);
  EXPECT_TRUE(Shown(world.FirstKillPanel));
  runner().Advance(0.2);
  EXPECT_FALSE(Shown(world.FirstKillPanel));
  world.EnableKillPanel();
  runner().Advance(4);
  EXPECT_FALSE(Shown(world.FirstKillPanel));
  EXPECT_EQ(log().Count("FirstKill is now true for the first time"), 1);
}

TEST_F(FirstKillPrompt, ReplayStartsTheVisitAnewAtFullSpeed) {
  UseBuildList();
  MakeAdService();
  auto& world = OpenWorld();
  // Time is stopped as it would be during a pause, so a scale of 1 afterwards must come from
  // Replay.
  engine().time().SetTimeScale(0);
  world.Replay();
  runner().Frame();
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_EQ(builds(3), 1);
  EXPECT_EQ(ads().Count(Kind::HideRectBanner), 1u);
  EXPECT_EQ(ads().Count(Kind::Interstitial), 1u);
}

}  // namespace
