#include <gtest/gtest.h>

#include "../launch/LaunchFixture.h"
#include "support/CaseNames.h"

using quintara::Placeholders;
using quintara_testing::LaunchTest;

namespace {

using testing_support::PrintTo;  // cases print as their names

class FocusHandling : public LaunchTest {
 protected:
  // Launched into the menu of session 2: the launch ad has shown, the next app-open ad is
  // preloaded, and the pause of the start-up's store check has been lifted.
  void LaunchIntoMenu() {
    Launch(1);
    ASSERT_TRUE(RunUntilMenu(30)) << LogText();
    SettleAfterLaunch();
  }
  void SettleAfterLaunch() {
    ASSERT_TRUE(runner().RunUntil([this] { return !q->pauseOpenAds; }, 30));
    runner().Advance(1);
  }
  void LeaveAndReturn(double awaySeconds = 1) {
    engine().application().SetFocus(false);
    runner().Advance(awaySeconds);
    engine().application().SetFocus(true);
    runner().Frames(2);
  }
};

// The platform gives the app focus at launch: that first change is the one the handler ignores,
// so the player's first leave is already handled.
TEST_F(FocusHandling, TheLaunchsFocusGainIsIgnoredAndTheFirstLeaveIsHandled) {
  Launch();
  runner().Frame();  // the splash is up: its first frame brings the focus
  EXPECT_EQ(q->FocusCounter, 1);
  EXPECT_FALSE(log().Contains("Bckground"));
  ASSERT_TRUE(RunUntilMenu(20));
  engine().application().SetFocus(false);
  EXPECT_TRUE(q->AppWentToBackGroundTime.has_value());
  EXPECT_TRUE(log().Contains("Quintara: The App is in Bckground"));
  engine().application().SetFocus(true);
  EXPECT_TRUE(log().Contains("Quintara: The App is No Longer in Bckground"));
}

TEST_F(FocusHandling, AReturnWithinFifteenSecondsOfAnInterstitialShowsNoOpenAdALaterOneDoes) {
  LaunchIntoMenu();
  const int openAdsBefore = sim.adMob->shows();
  ASSERT_TRUE(q->ShowInterestitial(Placeholders::Default, "Default", nullptr)) << LogText();
  ASSERT_TRUE(runner().RunUntil([this] { return engine().application().covered(); }, 2));
  ASSERT_TRUE(runner().RunUntil([this] { return !engine().application().covered(); }, 30));
  const char* const paused = "Cannot Show Open Ads because they are Temporarily Disabled.";
  const int pausedReturns = log().Count(paused);  // the ad's own close is one
  LeaveAndReturn(5);
  EXPECT_EQ(log().Count(paused), pausedReturns + 1);
  EXPECT_EQ(sim.adMob->shows(), openAdsBefore);
  EXPECT_TRUE(q->pauseOpenAds);

  runner().Advance(35);
  EXPECT_FALSE(q->pauseOpenAds);
  LeaveAndReturn();
  EXPECT_EQ(sim.adMob->shows(), openAdsBefore + 1) << LogText();
  EXPECT_EQ(q->Placeholder_OpenAd, Placeholders::Revive);
}

struct ResumeCase {
  const char* name;
  int openAdNetwork;
  int interOnMax;      // interstitials shown on MAX after the return
  const char* logged;  // what the return leads to
  double after;        // seconds after the return
};

class InterstitialOnResume : public FocusHandling, public ::testing::WithParamInterface<ResumeCase> {};

// `ShowInterestitialOnResume` counts only with AdMob open ads; with MAX an open ad is checked a
// second after the return instead.
TEST_P(InterstitialOnResume, AskedUnderReviveOnlyWithAdmobOpenAds) {
  const ResumeCase& c = GetParam();
  Document(std::string(R"({"Revive":{"Inter":{"Enabled":true,"Network":1}},)") +
           R"("OpenAds":{"OpenAd":{"Network":)" + std::to_string(c.openAdNetwork) +
           R"(,"ShowOnResume":true,"ShowInterestitialOnResume":true}}})");
  Launch();
  ASSERT_TRUE(RunUntilMenu(20));
  SettleAfterLaunch();
  q->lastAdShownTime = engine().clock().UtcNow() - std::chrono::minutes(1);
  LeaveAndReturn();
  runner().Advance(1.5);
  ASSERT_TRUE(log().Contains(c.logged)) << LogText();
  EXPECT_NEAR(TimeOf(c.logged) - TimeOf("The App is No Longer in Bckground"), c.after, 0.05);
  EXPECT_EQ(sim.max->shows("max-inter"), c.interOnMax);
  if (c.interOnMax > 0) {
    EXPECT_EQ(q->Placeholder_Inter, Placeholders::Revive);
    EXPECT_EQ(q->Inter_subPlaceholder, "OnResume");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterstitialOnResume,
    ::testing::Values(ResumeCase{"AdmobOpenAds", 2, 1, "Trying to Show Inter Ads onResume.", 0},
                      ResumeCase{"MaxOpenAds", 1, 0, "OpenAdsManager: Showing OpenAd on State Changed", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusHandling, AReturnFromABannerClickShowsNoOpenAdAndClearsTheClick) {
  LaunchIntoMenu();
  const int openAdsBefore = sim.adMob->shows();
  q->isBannerClicked = true;
  LeaveAndReturn();
  EXPECT_FALSE(q->isBannerClicked) << LogText();
  EXPECT_TRUE(q->pauseOpenAds || q->OpenAdWaitRoutineTemp);
  EXPECT_EQ(sim.adMob->shows(), openAdsBefore);
}

TEST_F(FocusHandling, ReturnsAreIgnoredWithoutInternetOrWithResumeAdsSwitchedOff) {
  Document(R"({"OpenAds":{"OpenAd":{"Network":2,"ShowOnResume":false}}})");
  Launch();
  ASSERT_TRUE(RunUntilMenu(20));
  SettleAfterLaunch();
  engine().application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  LeaveAndReturn();
  EXPECT_FALSE(log().Contains("The App is No Longer in Bckground"));
  engine().application().SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  LeaveAndReturn();
  EXPECT_TRUE(log().Contains("Quintara: OpenAds OnResume are Disabled from Json"));
  EXPECT_EQ(sim.adMob->shows(), 0);
}

}  // namespace
