#include <gtest/gtest.h>

#include "LaunchFixture.h"

using quintara_testing::LaunchTest;

namespace {

class OpenAds : public LaunchTest {
 protected:
  void SettleInMenu() {
    ASSERT_TRUE(RunUntilMenu(30)) << LogText();
    ASSERT_TRUE(runner().RunUntil([this] { return !q->pauseOpenAds; }, 30));
    runner().Advance(1);
  }
  void LeaveAndReturn() {
    engine().application().SetFocus(false);
    runner().Advance(1);
    engine().application().SetFocus(true);
    runner().Frames(2);
  }
};

TEST_F(OpenAds, ThreeMaxLoadFailuresInARowAreRetriedAtOnceTheFourthIsNot) {
  Document(
      R"({"OpenAds":{"OpenAd":{"Network":1,"ShowOnLaunch":true,"ShowOnResume":true,"PreLoadOpenAd":true,)"
      R"("LaunchOpenAdSessionNumber":1}}})");
  sim.profile->max.appOpen.fill = 0;
  Launch();
  ASSERT_TRUE(RunUntilMenu(20)) << LogText();
  EXPECT_TRUE(log().Contains("Call sent to Show MainMenu from onOpenAdFailed"));
  runner().Advance(5);
  EXPECT_EQ(sim.max->loadRequests("max-openad"), 4);
  EXPECT_EQ(openAds().OpenAdFailedCounter, 3);
  EXPECT_EQ(log().Count("OpenAd Pre Loading is Enabled, Loading OpenAd"), 3);
}

TEST_F(OpenAds, ABannerUpWhenAnOpenAdStartsIsHiddenAndShownAgainAfterIt) {
  Launch(1);
  SettleInMenu();
  q->ShowBanner(quintara::Placeholders::Menu, "Top", quintara::Quintara::kAdmobStandardBanner, 1, 7, false);
  runner().Advance(1);
  ASSERT_TRUE(q->bannerBeingShown) << LogText();
  const int shows = sim.adMob->shows();
  LeaveAndReturn();
  ASSERT_EQ(sim.adMob->shows(), shows + 1) << LogText();
  EXPECT_FALSE(q->bannerBeingShown);
  EXPECT_TRUE(q->OpenAdCheck_BannerBeingShown);
  EXPECT_TRUE(q->OpenAdBG->activeSelf());
  runner().Advance(6);
  EXPECT_FALSE(q->OpenAdBG->activeSelf());
  EXPECT_FALSE(q->OpenAdCheck_BannerBeingShown);
  EXPECT_TRUE(q->bannerBeingShown);
  EXPECT_EQ(q->Placeholder_Banner, quintara::Placeholders::Menu);
}

TEST_F(OpenAds, NoResumeAdWithinThirtySecondsOfTheLastAdAndTheGateNeverOpensTwice) {
  Launch(1);
  SettleInMenu();
  q->OpenAdBG->SetActive(true);
  q->lastAdShownTime = engine().clock().UtcNow() - std::chrono::seconds(30);
  openAds().checkForOpenAdsOnStateChanged(true);
  EXPECT_TRUE(log().Contains("OpenAdsManager: Cannot Show Open Ads on State Changed."));
  EXPECT_FALSE(q->OpenAdBG->activeSelf());
  EXPECT_FALSE(openAds().ShowOpenAd);

  // The player has gone on from the menu when a late trigger asks for the gate again.
  engine().scenes().LoadScene(2);
  runner().Frame();
  openAds().menuCallingPlace = "DelayedLoadMenu";
  openAds().shouldSetMainMenu = true;
  runner().Frames(3);
  EXPECT_EQ(engine().scenes().GetActiveScene().name, "Story");
  EXPECT_EQ(log().Count("Call sent to Show MainMenu"), 1);
  EXPECT_EQ(log().Count("EnableByteBrew: "), 1);  // ByteBrew and attribution switched on once
}

}  // namespace
