#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "game/GameTest.h"
#include "game/StoryScene.h"
#include "game/animal/ReactionSet.h"
#include "game/combat/Player.h"
#include "support/CaseNames.h"

using game::GameManager;
using game::NativeAdHolder;
using game::SavedKeys::Home;
using game::SavedKeys::SelectedLevel;
using game::SavedKeys::TotalCoins;
using game::SavedKeys::UnlockedLevels;
using game_testing::GameTest;
using game_testing::StoryScene;
using Request = NativeAdHolder::Request;
using Kind = game::RecordingAdsBackend::Kind;
using Outcome = game::RecordingAdsBackend::RewardedOutcome;

namespace {

class StorySession : public GameTest {
 protected:
  // Starts a story session on `chapter` with `unlocked` chapters open (unset: a fresh install).
  StoryScene& Begin(int chapter, int unlocked = 0) {
    MakeAdService();
    if (chapter != 1) SelectedLevel.Set(prefs(), chapter);
    if (unlocked) UnlockedLevels.Set(prefs(), unlocked);
    scene_.emplace(world());
    runner().Frame();
    return *scene_;
  }
  GameManager& gm() { return *scene_->gm; }
  static bool Shown(const engine::Ref<engine::GameObject>& o) { return StoryScene::Shown(o); }
  // The wolf after its start, at the low that opens the refill offer.
  game::Player& LowWolf() {
    auto& wolf = Make("wolf").AddComponent<game::Player>();
    wolf.progressImage = &Make("health").AddComponent<engine::Image>();
    runner().Frame();
    wolf.progressImage->SetFillAmount(0.3f);
    wolf.HealthWithAdPanelShown = true;
    return wolf;
  }
  bool Logged(engine::LogLevel level, const std::string& text) {
    for (const auto& line : log().lines())
      if (line.level == level && line.text == text) return true;
    return false;
  }

 private:
  std::optional<StoryScene> scene_;
};

TEST_F(StorySession, WinningChapterOneOnAFreshInstall) {
  auto& s = Begin(1);
  for (int i = 0; i < 7; ++i) gm().CoinCollect();
  EXPECT_EQ(StoryScene::Label(gm().LevelCoinText), "7");

  gm().UnlockNextLevel();

  EXPECT_EQ(Saved(TotalCoins), 107);
  EXPECT_EQ(Saved(SelectedLevel), 2);
  EXPECT_EQ(Saved(UnlockedLevels), 2);
  EXPECT_EQ(StoryScene::Label(gm().LevelCoinsTxt), "7");
  EXPECT_EQ(StoryScene::Label(gm().WinCoinsTxt), "100");
  EXPECT_EQ(StoryScene::Label(gm().TLvlCoinText), "107");
  ASSERT_EQ(ads().Count(Kind::ShowRectBanner), 1u);
  EXPECT_EQ(ads().calls().back().admobPosition, game::AdMobAdPosition::BottomRight);
  EXPECT_EQ(ads().calls().back().maxPosition, game::MaxAdViewPosition::BottomRight);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "RECT has been called!! AD has been called"));
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "Selected Level: 1"));
  EXPECT_TRUE(Shown(gm().WinPanel));
  EXPECT_FALSE(Shown(gm().RateusPanel));
  EXPECT_FALSE(Shown(gm().Radar));
  EXPECT_FALSE(Shown(gm().CMBrain));
  EXPECT_TRUE(Shown(gm().UIcamera));
  EXPECT_EQ(s.winAd->Count(Request::Fetch), 1);
  for (auto* ad : s.inWorldAds) EXPECT_FALSE(ad->adShown());
}

// Ordinary completions: where the chapter number goes, and which panels and ads come up.
struct CompletionCase {
  int chapter, unlocked;
  int selectedAfter, unlockedAfter;
  bool rect, rateUs, lastWin;
};
void PrintTo(const CompletionCase& c, std::ostream* os) {
  *os << "chapter " << c.chapter;
}
class StoryCompletion : public StorySession, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(StoryCompletion, AdvancesOnlyUpToTheLastChapter) {
  const CompletionCase& c = GetParam();
  Begin(c.chapter, c.unlocked);
  gm().UnlockNextLevel();
  EXPECT_EQ(Saved(SelectedLevel), c.selectedAfter);
  EXPECT_EQ(Saved(UnlockedLevels), c.unlockedAfter);
  EXPECT_EQ(Saved(TotalCoins), 100);
  EXPECT_EQ(ads().Count(Kind::ShowRectBanner), c.rect ? 1u : 0u);
  EXPECT_EQ(log().Contains("RECT has been called!! AD has been called"), c.rect);
  EXPECT_EQ(Shown(gm().RateusPanel), c.rateUs);
  EXPECT_EQ(log().Contains("Activating RateusPanel for Level 2"), c.rateUs);
  EXPECT_EQ(Shown(gm().LastwinPanel), c.lastWin);
  EXPECT_EQ(Shown(gm().WinPanel), !c.lastWin);
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, StoryCompletion,
    ::testing::Values(CompletionCase{2, 2, 3, 3, true, true, false},   // rate-us with the win
                      CompletionCase{3, 6, 4, 6, true, false, false},  // a replay keeps 6
                      CompletionCase{9, 9, 10, 10, true, false, false},
                      CompletionCase{10, 10, 10, 10, false, false, true}),
    testing_support::CaseName);  // the last

TEST_F(StorySession, ChapterFiveHasItsOwnPanelAndPaysAfterAdvancing) {
  auto& s = Begin(5, 5);
  EXPECT_FALSE(Shown(gm().SkipChp));
  EXPECT_TRUE(Shown(gm().SkipChp5));
  gm().LevelCoins = 3;

  gm().UnlockLevel5();

  EXPECT_TRUE(Shown(gm().WinPanel5));
  EXPECT_FALSE(Shown(gm().WinPanel));
  EXPECT_FALSE(Shown(gm().RateusPanel));
  EXPECT_EQ(Saved(SelectedLevel), 6);
  EXPECT_EQ(Saved(UnlockedLevels), 6);
  EXPECT_EQ(Saved(TotalCoins), 103);
  EXPECT_EQ(StoryScene::Label(gm().TLvlCoinText), "103");
  EXPECT_EQ(ads().Count(Kind::ShowRectBanner), 0u);
  EXPECT_TRUE(s.winAd->requests().empty());
  EXPECT_FALSE(Shown(gm().Radar));
  EXPECT_TRUE(Shown(gm().UIcamera));
  for (auto* ad : s.inWorldAds) EXPECT_FALSE(ad->adShown());
}

using Completion = void (GameManager::*)();
struct RepeatCase {
  int chapter;
  Completion first, second;
};
void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << "chapter " << c.chapter;
}
class RepeatedCompletion : public StorySession, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedCompletion, SecondOneInTheSameSessionPaysAndAdvancesNothing) {
  const RepeatCase& c = GetParam();
  auto& s = Begin(c.chapter, c.chapter);
  (gm().*c.first)();
  auto rects = ads().Count(Kind::ShowRectBanner);
  auto winAdRequests = s.winAd->requests().size();
  gm().WinPanel->SetActive(false);  // whatever the player did on the panel since
  (gm().*c.second)();
  runner().Frame();  // a skip pays through its reward, on the next frame
  EXPECT_EQ(Saved(TotalCoins), 100);
  EXPECT_EQ(Saved(SelectedLevel), c.chapter + 1);
  EXPECT_EQ(Saved(UnlockedLevels), c.chapter + 1);
  EXPECT_EQ(ads().Count(Kind::ShowRectBanner), rects);
  EXPECT_EQ(s.winAd->requests().size(), winAdRequests);
  EXPECT_FALSE(Shown(gm().WinPanel));
  EXPECT_TRUE(gm().chapterCompleted());
}

INSTANTIATE_TEST_SUITE_P(
    Completions, RepeatedCompletion,
    ::testing::Values(RepeatCase{3, &GameManager::UnlockNextLevel, &GameManager::UnlockNextLevel},
                      RepeatCase{5, &GameManager::UnlockLevel5, &GameManager::UnlockLevel5},
                      RepeatCase{4, &GameManager::UnlockNextLevel, &GameManager::UnlockLevel5},
                      RepeatCase{8, &GameManager::UnlockNextLevel, &GameManager::SkipChapter}),
    testing_support::CaseName);

TEST_F(StorySession, DoubleCoinsPayTheSumOnceMore) {
  Begin(3, 3);
  gm().LevelCoins = 10;
  gm().UnlockNextLevel();
  EXPECT_EQ(Saved(TotalCoins), 110);

  gm().DoubleReward();
  EXPECT_FALSE(Shown(gm().DoubleRewardBtn)) << "hidden at once, before the reward";
  EXPECT_EQ(gm().Nextbutton->GetComponent<engine::RectTransform>()->anchoredPosition(),
            engine::Vector2(70, -40));
  EXPECT_EQ(Saved(TotalCoins), 110);
  runner().Frame();

  EXPECT_EQ(StoryScene::Label(gm().TLvlCoinText), "220");
  EXPECT_EQ(Saved(TotalCoins), 220);
  EXPECT_EQ(ads().Count(Kind::RewardedVideo), 1u);
}

using Service = void (GameManager::*)();
struct UnpaidCase {
  Outcome outcome;
  int chapter;
  Service service;
};
void PrintTo(const UnpaidCase& c, std::ostream* os) {
  const char* service = c.service == &GameManager::DoubleReward   ? "double reward"
                        : c.service == &GameManager::HealthWithAd ? "health"
                                                                  : "skip";
  *os << service << ", chapter " << c.chapter
      << (c.outcome == Outcome::NotCompleted ? ", closed early" : ", no ad");
}
class UnpaidReward : public StorySession, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(UnpaidReward, ChangesNothing) {
  const UnpaidCase& c = GetParam();
  Begin(c.chapter, c.chapter);
  ads().SetRewardedOutcome(c.outcome);
  auto& wolf = LowWolf();
  engine().time().SetTimeScale(0);

  (gm().*c.service)();
  runner().Frames(5);

  EXPECT_EQ(Saved(TotalCoins), 0);
  EXPECT_EQ(Saved(SelectedLevel), c.chapter);
  EXPECT_FALSE(gm().chapterCompleted());
  EXPECT_TRUE(Shown(gm().MobileCanvas));
  EXPECT_FALSE(Shown(gm().WinPanel) || Shown(gm().WinPanel5));
  EXPECT_FLOAT_EQ(wolf.progressImage->fillAmount(), 0.3f);
  EXPECT_TRUE(wolf.HealthWithAdPanelShown);
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  EXPECT_EQ(ads().Count(Kind::RewardedVideo), 1u);
}

INSTANTIATE_TEST_SUITE_P(Services, UnpaidReward,
                         ::testing::Values(UnpaidCase{Outcome::NotCompleted, 3, &GameManager::DoubleReward},
                                           UnpaidCase{Outcome::NotCompleted, 3, &GameManager::HealthWithAd},
                                           UnpaidCase{Outcome::NotCompleted, 3, &GameManager::SkipChapter},
                                           UnpaidCase{Outcome::NotCompleted, 5, &GameManager::SkipChapter5},
                                           UnpaidCase{Outcome::Unavailable, 3, &GameManager::DoubleReward},
                                           UnpaidCase{Outcome::Unavailable, 3, &GameManager::HealthWithAd},
                                           UnpaidCase{Outcome::Unavailable, 3, &GameManager::SkipChapter},
                                           UnpaidCase{Outcome::Unavailable, 5, &GameManager::SkipChapter5}),
                         testing_support::CaseName);

TEST_F(StorySession, HealthRefillFillsTheBarAndLetsThePanelComeAgain) {
  Begin(4, 4);
  auto& wolf = LowWolf();
  auto& reactions = Make("reactions").AddComponent<game::ReactionSet>();
  gm().mReactions = &reactions;
  engine().time().SetTimeScale(0);  // the low-health panel stopped time

  gm().HealthWithAd();
  runner().Frame();

  EXPECT_EQ(wolf.progressImage->fillAmount(), 1.0f);
  EXPECT_FALSE(wolf.HealthWithAdPanelShown);
  EXPECT_EQ(reactions.playCount(), 1);
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
}

struct SkipCase {
  int chapter;
  Service skip;
  bool ordinaryPanel;
};
void PrintTo(const SkipCase& c, std::ostream* os) {
  *os << "chapter " << c.chapter;
}
class Skipping : public StorySession, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(Skipping, UsesTheCompletionOfItsChapter) {
  const SkipCase& c = GetParam();
  Begin(c.chapter, c.chapter);
  (gm().*c.skip)();
  runner().Frame();
  EXPECT_FALSE(Shown(gm().MobileCanvas));
  EXPECT_EQ(Shown(gm().WinPanel), c.ordinaryPanel);
  EXPECT_EQ(Shown(gm().WinPanel5), !c.ordinaryPanel);
  EXPECT_EQ(Saved(SelectedLevel), c.chapter + 1);
  EXPECT_EQ(Saved(TotalCoins), 100);
}

// A skip whose video was watched pays what it promised, even when the wolf died between the offer
// and its reward: the loss still to show is called off and the chapter is completed.
TEST_P(Skipping, AWatchedSkipPaysThoughTheWolfDiedBeforeItsReward) {
  const SkipCase& c = GetParam();
  Begin(c.chapter, c.chapter);
  (gm().*c.skip)();
  gm().LoseAfter(4);
  runner().Frame();  // the reward
  runner().Advance(5);
  EXPECT_TRUE(gm().chapterCompleted());
  EXPECT_FALSE(gm().lossUnderWay());
  EXPECT_FALSE(Shown(gm().LosePanel));
  EXPECT_EQ(Shown(gm().WinPanel), c.ordinaryPanel);
  EXPECT_EQ(Saved(SelectedLevel), c.chapter + 1);
  EXPECT_EQ(Saved(TotalCoins), 100);
}

// Once the chapter is being lost no skip is offered: no video plays for a reward that could not pay.
TEST_P(Skipping, IsNotOfferedWhileALossIsUnderWay) {
  const SkipCase& c = GetParam();
  Begin(c.chapter, c.chapter);
  gm().LoseAfter(4);
  (gm().*c.skip)();
  runner().Advance(5);
  EXPECT_EQ(ads().Count(Kind::RewardedVideo), 0u);
  EXPECT_TRUE(Shown(gm().LosePanel));
  EXPECT_FALSE(gm().chapterCompleted());
  EXPECT_EQ(Saved(SelectedLevel), c.chapter);
  EXPECT_EQ(Saved(TotalCoins), 0);
}

INSTANTIATE_TEST_SUITE_P(Chapters, Skipping,
                         ::testing::Values(SkipCase{3, &GameManager::SkipChapter, true},
                                           SkipCase{5, &GameManager::SkipChapter5, false}),
                         testing_support::CaseName);

TEST_F(StorySession, PauseThenResume) {
  auto& s = Begin(2, 2);
  gm().PauseGame();
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  EXPECT_TRUE(Shown(gm().PausePanel));
  EXPECT_FALSE(Shown(gm().CMBrain));
  EXPECT_TRUE(Shown(gm().UIcamera));
  EXPECT_EQ(s.pauseAd->requests(), (std::vector<Request>{Request::Fetch, Request::Show}));
  for (auto* ad : s.inWorldAds) EXPECT_FALSE(ad->adShown());
  double before = engine().time().time();
  runner().Advance(1);
  EXPECT_EQ(engine().time().time(), before) << "game time stands still while paused";

  gm().ResumeGame();
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_FALSE(Shown(gm().PausePanel));
  EXPECT_TRUE(Shown(gm().CMBrain));
  EXPECT_FALSE(Shown(gm().UIcamera));
  EXPECT_FALSE(s.pauseAd->adShown());
  for (auto* ad : s.inWorldAds) {
    EXPECT_TRUE(ad->adShown());
    EXPECT_EQ(ad->requests(), (std::vector<Request>{Request::Hide, Request::Show}));
  }
  EXPECT_EQ(ads().Count(Kind::ShowRectBanner), 1u);
  EXPECT_EQ(ads().Count(Kind::Interstitial), 1u);
  EXPECT_FALSE(ads().rectBannerUp());
}

struct StartCase {
  int chapter;
  bool skip, skip5, tribe, childCam;
};
void PrintTo(const StartCase& c, std::ostream* os) {
  *os << "chapter " << c.chapter;
}
class SessionStart : public StorySession, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SessionStart, SetsUpTheSavedChapter) {
  const StartCase& c = GetParam();
  Home.Set(prefs(), 1);
  engine().time().SetTimeScale(0);
  engine().time().SetRefreshRateRatio({90, 1});
  Begin(c.chapter);
  EXPECT_EQ(gm().CurrentLevelIndex, c.chapter);
  for (int n = 1; n <= 10; ++n) EXPECT_EQ(Shown(gm().Chapters[n - 1]), n == c.chapter) << n;
  EXPECT_EQ(Shown(gm().SkipChp), c.skip);
  EXPECT_EQ(Shown(gm().SkipChp5), c.skip5);
  EXPECT_EQ(Shown(gm().TribeEnv), c.tribe);
  EXPECT_EQ(Shown(gm().ChildPlayCam), c.childCam);
  EXPECT_FALSE(Shown(gm().QueenHealth));
  EXPECT_EQ(StoryScene::Label(gm().LevelCoinText), "0");
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_EQ(engine().time().targetFrameRate(), 90);
  EXPECT_EQ(Saved(Home), 0);
  EXPECT_FALSE(Shown(gm().ChildWolf) || Shown(gm().AdultWolf)) << "the chapter script asks for its wolf";
}

INSTANTIATE_TEST_SUITE_P(Chapters, SessionStart,
                         ::testing::Values(StartCase{1, true, false, false, true},
                                           StartCase{5, false, true, false, true},
                                           StartCase{7, true, false, true, false}),
                         testing_support::CaseName);

TEST_F(StorySession, StartWithoutACoinLabelSkipsIt) {
  MakeAdService();
  StoryScene s(world());
  s.gm->LevelCoinText.reset();
  runner().Frame();
  EXPECT_TRUE(Shown(s.gm->Chapters[0]));
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
}

TEST_F(StorySession, ABadSavedChapterShowsNoRootAndSaysSo) {
  Begin(42);
  for (auto& root : gm().Chapters) EXPECT_FALSE(Shown(root));
  EXPECT_TRUE(log().Contains("GameManager: no chapter root for chapter 42"));
}

using Leave = void (GameManager::*)();
struct LeaveCase {
  Leave leave;
  int scene, home;
};
void PrintTo(const LeaveCase& c, std::ostream* os) {
  const char* button = c.leave == &GameManager::Replay    ? "replay"
                       : c.leave == &GameManager::NextBtn ? "next"
                       : c.leave == &GameManager::Home    ? "home"
                                                          : "chapter 5 home";
  *os << button << " to scene " << c.scene << ", home " << c.home;
}
class Leaving : public StorySession, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, HidesTheRectangleAsksForAnInterstitialAndLoads) {
  const LeaveCase& c = GetParam();
  UseBuildList();
  Begin(3, 3);
  gm().UnlockNextLevel();
  (gm().*c.leave)();
  ASSERT_GE(ads().calls().size(), 2u);
  EXPECT_EQ(ads().calls()[ads().calls().size() - 2].kind, Kind::HideRectBanner);
  EXPECT_EQ(ads().calls().back().kind, Kind::Interstitial);
  runner().Frame();
  EXPECT_EQ(activeScene(), c.scene);
  EXPECT_EQ(Saved(Home), c.home);
  EXPECT_EQ(Saved(TotalCoins), 100);
  EXPECT_EQ(GameManager::Instance.get(), nullptr) << "the session ends with its scene";
}

INSTANTIATE_TEST_SUITE_P(Buttons, Leaving,
                         ::testing::Values(LeaveCase{&GameManager::Replay, 2, 0},
                                           LeaveCase{&GameManager::NextBtn, 2, 0},
                                           LeaveCase{&GameManager::Home, 1, 0},
                                           LeaveCase{&GameManager::Level5Home, 1, 1}),
                         testing_support::CaseName);

TEST_F(StorySession, LosingShowsTheLosePanel) {
  auto& s = Begin(4, 4);
  gm().LosePanelOn();
  EXPECT_TRUE(Shown(gm().LosePanel));
  EXPECT_TRUE(Shown(gm().MobileCanvas)) << "LosePanelOn leaves the controls";
  EXPECT_EQ(s.loseAd->requests(), (std::vector<Request>{Request::Show, Request::Fetch}));
  gm().Lose();
  EXPECT_FALSE(Shown(gm().MobileCanvas));
  EXPECT_TRUE(Shown(gm().UIcamera));
  EXPECT_EQ(Saved(TotalCoins), 0);
}

TEST_F(StorySession, WolvesControlsAndTimeScale) {
  Begin(5, 5);
  gm().AdultPlay();
  EXPECT_TRUE(Shown(gm().AdultWolf));
  EXPECT_FALSE(Shown(gm().ChildWolf));
  gm().ChildPlay();
  gm().WolfAfterFifth();
  EXPECT_TRUE(Shown(gm().ChildWolf));
  EXPECT_TRUE(Shown(gm().WolfAfterFive));
  gm().Attack(true);
  EXPECT_TRUE(gm().AttackPressed);
  gm().Attack(false);
  EXPECT_FALSE(gm().AttackPressed);
  gm().TimScaleZero();
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  gm().TimScaleOne();
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_EQ(gm().GetCurrentPlayer(), nullptr);
  gm().currentPlayer = &Make("wolf");
  EXPECT_EQ(gm().GetCurrentPlayer(), gm().currentPlayer.get());
}

TEST_F(StorySession, ARewardAfterTheSceneIsGoneReachesNobody) {
  Begin(3, 3);
  gm().DoubleReward();
  world().UnloadSceneObjects();  // the story scene goes before the video closes
  runner().Frames(2);
  EXPECT_EQ(ads().rewardsDelivered(), 1);
  EXPECT_EQ(Saved(TotalCoins), 0);
}

}  // namespace
