#include "scenes/Playthrough.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <string>

#include "engine/Runner.h"
#include "game/flow/GameManager.h"
#include "game/flow/SavedKeys.h"
#include "support/TestEngine.h"

namespace {

using game::SavedKeys::SelectedLevel;
using game::SavedKeys::TotalCoins;
using game::SavedKeys::UnlockedLevels;

std::vector<int> Chapters(int from, int to) {
  std::vector<int> c(static_cast<std::size_t>(to - from + 1));
  std::iota(c.begin(), c.end(), from);
  return c;
}

class PlaythroughTest : public testing_support::EngineTest {
 protected:
  scenes::PlaySummary Play(scenes::PlayRequest request, const scenes::Playthrough::Progress& progress = {}) {
    return scenes::Playthrough(runner(), std::move(request)).Run(progress);
  }
  engine::PlayerPrefs& prefs() { return engine().prefs(); }
  // A player who has opened every chapter and stands at `chapter`.
  void OpenEveryChapter(int chapter) {
    UnlockedLevels.Set(prefs(), 10);
    SelectedLevel.Set(prefs(), chapter);
  }
};

TEST_F(PlaythroughTest, FreshInstallPlaysTheWholeStoryAndSavesTheProgress) {
  scenes::PlaySummary s = Play({.chapters = Chapters(1, 10), .openWorldSeconds = 0});
  EXPECT_TRUE(s.succeeded()) << (s.notes.empty() ? "" : s.notes.front());
  ASSERT_EQ(s.plays.size(), 10u);
  for (std::size_t i = 0; i < s.plays.size(); ++i) {
    EXPECT_EQ(s.plays[i].chapter, static_cast<int>(i) + 1);
    EXPECT_TRUE(s.plays[i].won) << "chapter " << i + 1;
    EXPECT_GE(s.plays[i].paid, 100) << "chapter " << i + 1;
  }
  EXPECT_EQ(SelectedLevel.Get(prefs()), 10);
  EXPECT_EQ(UnlockedLevels.Get(prefs()), 10);
  EXPECT_EQ(TotalCoins.Get(prefs()), s.coinsEarned);
  EXPECT_EQ(s.balance, s.coinsEarned);
  // Every win panel but those of chapters 5 and 10 asks for a medium rectangle.
  EXPECT_EQ(s.adRequests.at("medium rectangle"), 8);
  EXPECT_EQ(s.rewardedCompleted, s.adRequests.at("rewarded video"));
  EXPECT_TRUE(log().Contains("All preys killed"));
  EXPECT_TRUE(log().Contains("You Won"));
  EXPECT_TRUE(log().Contains("All enemies killed"));
}

TEST_F(PlaythroughTest, RewardedVideosThatDoNotPayAreDeclinedAndTheStoryIsStillWon) {
  scenes::PlaySummary s =
      Play({.chapters = Chapters(1, 10), .openWorldSeconds = 0, .rewardedCompletes = false});
  EXPECT_TRUE(s.succeeded()) << (s.notes.empty() ? "" : s.notes.front());
  EXPECT_EQ(s.rewardedCompleted, 0);
  EXPECT_GT(s.adRequests.at("rewarded video"), 0);
  for (const scenes::ChapterPlay& p : s.plays)
    EXPECT_LT(p.paid, 200) << "no double coins in chapter " << p.chapter;
  EXPECT_EQ(TotalCoins.Get(prefs()), s.coinsEarned);
}

// Each way of being beaten: an animal's bites, the bear, the forbidden ground, an enemy.
class LosingAChapter : public PlaythroughTest, public testing::WithParamInterface<int> {};

TEST_P(LosingAChapter, ShowsTheLosePanelThenReplaysAndWins) {
  const int chapter = GetParam();
  OpenEveryChapter(chapter);
  bool losePanelSeen = false;
  scenes::PlaySummary s = Play({.chapters = {chapter}, .loseChapter = chapter, .openWorldSeconds = 0},
                               [&](const scenes::Autopilot& p) {
                                 if (p.objective() != "lost") return;
                                 game::GameManager* gm = game::GameManager::Instance.get();
                                 losePanelSeen = gm && gm->LosePanel && gm->LosePanel->activeInHierarchy();
                               });
  EXPECT_TRUE(losePanelSeen);
  ASSERT_EQ(s.plays.size(), 2u);
  EXPECT_FALSE(s.plays[0].won);
  EXPECT_TRUE(s.plays[0].asked);
  EXPECT_EQ(s.plays[0].paid, 0);
  EXPECT_TRUE(s.plays[1].won);
  EXPECT_TRUE(s.succeeded());
  EXPECT_EQ(TotalCoins.Get(prefs()), s.plays[1].paid);  // a lost chapter keeps no coins
}

INSTANTIATE_TEST_SUITE_P(Chapters, LosingAChapter, testing::Values(1, 4, 6, 8, 9, 10), [](const auto& info) {
  return std::string("Chapter").append(std::to_string(info.param));
});

TEST_F(PlaythroughTest, ReplayingAChapterKeepsLaterUnlocks) {
  OpenEveryChapter(10);
  TotalCoins.Set(prefs(), 500);
  scenes::PlaySummary s = Play({.chapters = {3}, .openWorldSeconds = 0});
  EXPECT_TRUE(s.succeeded());
  EXPECT_EQ(UnlockedLevels.Get(prefs()), 10);
  EXPECT_EQ(SelectedLevel.Get(prefs()), 4);
  EXPECT_EQ(TotalCoins.Get(prefs()), 500 + s.coinsEarned);
}

TEST_F(PlaythroughTest, ALockedChapterIsReportedAndNotPlayed) {
  scenes::PlaySummary s = Play({.chapters = {4}, .openWorldSeconds = 0});
  EXPECT_FALSE(s.succeeded());
  EXPECT_TRUE(s.plays.empty());
  ASSERT_FALSE(s.notes.empty());
  EXPECT_EQ(s.notes.front(), "chapter 4 is locked: chapters 1 to 1 are open");
}

TEST_F(PlaythroughTest, TheNextChapterIsOpenedWithARewardedVideo) {
  UnlockedLevels.Set(prefs(), 1);
  scenes::PlaySummary s = Play({.chapters = {2}, .openWorldSeconds = 0});
  EXPECT_TRUE(s.succeeded());
  EXPECT_EQ(UnlockedLevels.Get(prefs()), 3);
}

TEST_F(PlaythroughTest, AfterTheStoryTheWolfIsDressedAndRoamsTheOpenWorld) {
  OpenEveryChapter(10);
  TotalCoins.Set(prefs(), 1000);
  scenes::PlaySummary s = Play({.chapters = {10}, .openWorldSeconds = 30});
  EXPECT_TRUE(s.succeeded()) << (s.notes.empty() ? "" : s.notes.front());
  EXPECT_TRUE(s.openWorld);
  EXPECT_GE(s.openWorldSeconds, 30);
  ASSERT_EQ(s.purchases.size(), 2u);
  EXPECT_EQ(s.purchases[0], "skin TimberBody for 300 coins");
  EXPECT_EQ(s.coinsSpent, 450);
  EXPECT_EQ(TotalCoins.Get(prefs()), 1000 + s.coinsEarned - 450);
  EXPECT_EQ(game::SavedKeys::SelectedMaterialIndex.Get(prefs()), 1);
  EXPECT_EQ(game::SavedKeys::SelectedFurIndex.Get(prefs()), 1);
  EXPECT_EQ(game::SavedKeys::ColorSetIndex.Get(prefs()), 1);
  EXPECT_EQ(engine().scenes().GetActiveScene().buildIndex, 1);  // went home after the visit
}

// Two runs on the same data folder: the second one continues where the first stopped.
TEST(PlaythroughRuns, ProgressPersistsAcrossTwoRunsOnTheSameFolder) {
  auto dir = std::filesystem::temp_directory_path() /
             ("howl-scenes-" + std::to_string(testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(dir);
  auto run = [&](scenes::PlayRequest request) {
    engine::Runner runner;
    runner.engine().prefs().Open(dir);
    return scenes::Playthrough(runner, std::move(request)).Run();
  };
  scenes::PlaySummary first = run({.chapters = Chapters(1, 3), .openWorldSeconds = 0});
  EXPECT_TRUE(first.succeeded());
  scenes::PlaySummary second = run({.chapters = {}, .openWorldSeconds = 0});
  EXPECT_EQ(second.asked, Chapters(4, 10));
  EXPECT_TRUE(second.succeeded());
  EXPECT_EQ(second.balanceBefore, first.balance);
  {
    engine::PlayerPrefs prefs;
    prefs.Open(dir);
    EXPECT_EQ(UnlockedLevels.Get(prefs), 10);
    EXPECT_EQ(TotalCoins.Get(prefs), first.coinsEarned + second.coinsEarned);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
