#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceFixture.h"
#include "quintara/rating/RateUsScript.h"

using platform::ReviewErrorCode;
using quintara::GooglePlayReviewManager;
using quintara_testing::DeviceTest;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kMissing =
    "Quintara: inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has Failed or "
    "Shown "
    "once.";

class StoreReview : public DeviceTest {
 protected:
  StoreReview() {
    engine::GameObject& sdk = Make("Quintara");
    facade = &BareFacade(sdk);
    review = &sdk.AddComponent<GooglePlayReviewManager>();
    AnalyticsReady();
    fm().managerSwitches.EnableInAppReview = true;
  }
  quintara::Quintara* facade = nullptr;
  GooglePlayReviewManager* review = nullptr;
};

TEST_F(StoreReview, IsPreparedOnceAndLaunchedOncePerRun) {
  EXPECT_EQ(GooglePlayReviewManager::Instance(), review);
  review->loadData();
  review->loadData();
  runner().Advance(0.5);
  EXPECT_EQ(sim.playReview->state().clientsCreated, 1);
  EXPECT_EQ(sim.playReview->state().flowsRequested, 1);
  ASSERT_TRUE(review->isPrepared());

  EXPECT_TRUE(review->ShowRateUsDialog());
  EXPECT_TRUE(facade->pauseOpenAds);
  EXPECT_TRUE(log().Contains("Quintara: inAppReviewDialog: Tyring to launch Review Dialog."));
  EXPECT_EQ(sim.playReview->reviewsShown(), 1);
  // A request while the card is up, and one after, are both refused.
  EXPECT_FALSE(review->ShowRateUsDialog());
  runner().Advance(2.1);
  EXPECT_TRUE(log().Contains("Quintara: inAppReviewDialog Showing"));
  EXPECT_THAT(EventNames(), ElementsAre("inAppReviewDialogShown"));
  EXPECT_FALSE(review->ShowRateUsDialog());
  EXPECT_EQ(log().Count(kMissing), 2);
  EXPECT_EQ(sim.playReview->state().launches, 1);

  // The card's return restarted the 15-second wait before open ads come back.
  runner().Advance(14.8);
  EXPECT_TRUE(facade->pauseOpenAds);
  runner().Advance(0.3);
  EXPECT_FALSE(facade->pauseOpenAds);
  EXPECT_TRUE(log().Contains("Quintara: Temporary OpenAds Paused Disabled"));
}

TEST_F(StoreReview, AFailedPreparationLeavesTheReviewUnavailableAndOpenAdsPaused) {
  sim.playReview->SetRequestError(ReviewErrorCode::ErrorRequestingFlow);
  review->loadData();
  runner().Advance(0.5);
  EXPECT_TRUE(log().Contains("Quintara: inAppReviewDialog Error While Loading.: ErrorRequestingFlow"));
  EXPECT_FALSE(review->ShowRateUsDialog());
  EXPECT_TRUE(log().Contains(kMissing));
  review->loadData();  // no second preparation in the run
  runner().Advance(20);
  EXPECT_EQ(sim.playReview->state().flowsRequested, 1);
  EXPECT_TRUE(facade->pauseOpenAds);  // lifted only by the next return to the app
  EXPECT_THAT(EventNames(), IsEmpty());
}

TEST_F(StoreReview, AFailedLaunchIsReportedAndSpendsTheReview) {
  sim.playReview->SetLaunchError(ReviewErrorCode::ErrorLaunchingFlow);
  review->loadData();
  runner().Advance(0.5);
  EXPECT_TRUE(review->ShowRateUsDialog());
  runner().Advance(1);
  EXPECT_TRUE(log().Contains("Quintara: inAppReviewDialog Error While Showing..: ErrorLaunchingFlow"));
  EXPECT_THAT(EventNames(), ElementsAre("inAppReviewDialogFailed"));
  EXPECT_FALSE(review->ShowRateUsDialog());
}

TEST_F(StoreReview, SwitchedOffItNeitherPreparesNorLaunches) {
  fm().managerSwitches.EnableInAppReview = false;
  review->loadData();
  runner().Advance(1);
  EXPECT_EQ(sim.playReview->state().clientsCreated, 0);
  EXPECT_FALSE(review->ShowRateUsDialog());
  EXPECT_EQ(log().Count("Quintara: Cannot Show inApp Review its Disabled."), 2);
  EXPECT_FALSE(facade->pauseOpenAds);
}

class GamePanel : public DeviceTest {
 protected:
  GamePanel() {
    engine::GameObject& panel = Make("RateUsPanel");
    script = &panel.AddComponent<quintara::RateUsScript>();
    script->rateUs = &panel;
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& s = Make("Star" + std::to_string(i), &panel.transform());
      s.SetActive(false);
      stars.push_back(&s);
      script->star.push_back(&s);
    }
    win = &Make("WinPanel");
    win->SetActive(false);
    script->WinPanel = win;
  }
  int Lit() {
    int n = 0;
    for (auto* s : stars) n += s->activeSelf() ? 1 : 0;
    return n;
  }
  quintara::RateUsScript* script = nullptr;
  std::vector<engine::GameObject*> stars;
  engine::GameObject* win = nullptr;
};

TEST_F(GamePanel, AStarLightsUpToItAndReturnsToTheWinPanelWhateverTheStoreDoes) {
  for (bool storeFails : {false, true}) {
    SCOPED_TRACE(storeFails);
    sim.playReview->SetRequestError(storeFails ? ReviewErrorCode::PlayStoreNotFound
                                               : ReviewErrorCode::NoError);
    const int shownBefore = sim.playReview->reviewsShown();
    script->rateUs->SetActive(true);
    win->SetActive(false);
    for (auto* s : stars) s->SetActive(false);
    script->FillStar(2);
    EXPECT_EQ(Lit(), 3);
    runner().Advance(0.18);
    EXPECT_TRUE(script->rateUs->activeSelf());
    runner().Advance(0.04);
    EXPECT_FALSE(script->rateUs->activeSelf());
    EXPECT_TRUE(win->activeSelf());
    runner().Advance(1);  // the store answers after the panel has gone
    EXPECT_EQ(sim.playReview->reviewsShown() - shownBefore, storeFails ? 0 : 1);
    EXPECT_EQ(log().Contains("PlayStoreNotFound"), storeFails);
  }
  EXPECT_THAT(EventNames(), IsEmpty());  // the game's panel records nothing
  EXPECT_EQ(engine().prefs().GetInt("userhasreviewed", 0), 0);
}

TEST_F(GamePanel, ClosingLightsTheStarsAndOpensNoReview) {
  script->CloseRateUs(4);
  EXPECT_EQ(Lit(), 5);
  script->CloseRateUs(9);  // a star number past the panel's stars lights them all
  runner().Advance(0.25);
  EXPECT_TRUE(win->activeSelf());
  EXPECT_FALSE(script->rateUs->activeSelf());
  EXPECT_EQ(sim.playReview->state().clientsCreated, 0);
}

}  // namespace
