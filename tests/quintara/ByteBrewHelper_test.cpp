#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SdkFixture.h"

using quintara::AdFormats;
using quintara::AdStatus;
using quintara::ByteBrewHelper;
using quintara::LevelFailReason;
using quintara::LevelStatus;
using quintara::LevelType;
using quintara::Placeholders;
using quintara_testing::SdkTest;

namespace {

class ByteBrewHelperTest : public SdkTest {
 protected:
  void SetUp() override {
    auto& q = MakeFacade();
    q.EnableByteBrew = true;
    fm().SendRevDataToBB = true;
    fm()._FirebaseOkToUse = true;
    Make("ByteBrew").AddComponent<ByteBrewHelper>();
    ASSERT_TRUE(runner().RunUntil([this] { return sim.byteBrew->IsByteBrewInitialized(); }, 5));
    sim.events->Clear();
  }
  ByteBrewHelper& bb() { return *ByteBrewHelper::Instance(); }
  std::vector<sim::RecordedEvent> Of(const char* kind) {
    std::vector<sim::RecordedEvent> out;
    for (auto& e : ByteBrew())
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  static std::vector<std::string> Names(const sim::RecordedEvent& e) {
    std::vector<std::string> n;
    for (const auto& p : e.parameters) n.push_back(p.name);
    return n;
  }
  void MaxPaid(AdFormats f) {
    fm().logMaxAdData(AdStatus::AdPaid, f, Placeholders::Revive, "r",
                      quintara::MaxAdInfo{"unit", "AppLovin", 0.5});
  }
};

TEST_F(ByteBrewHelperTest, AMaxRequestKeptFromFirebaseStillReachesByteBrewWithoutPlacement) {
  fm().logMaxAdData(AdStatus::AdRequest, AdFormats::Interestitial, Placeholders::Menu, "pause", {});
  EXPECT_TRUE(Firebase().empty());
  auto events = ByteBrew("AdRequest");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_THAT(Names(events[0]),
              testing::ElementsAre("LevelNo", "AdPlatform", "Currency", "LevelType", "AdFormat"));
  EXPECT_EQ(events[0].Text("AdPlatform"), "Max");
}

TEST_F(ByteBrewHelperTest, APaidAdSendsItsCustomEventThenItsAdEvent) {
  MaxPaid(AdFormats::Interestitial);
  ASSERT_EQ(ByteBrew().size(), 2u);
  EXPECT_EQ(ByteBrew()[0].name, "AdPaid");
  EXPECT_EQ(ByteBrew()[0].Text("Revenue"), "0.5");
  EXPECT_EQ(ByteBrew()[1].kind, "ad");
  EXPECT_EQ(ByteBrew()[1].name, "Interstitial");
  EXPECT_EQ(ByteBrew()[1].Text("location"), "Revive");
  fm().logAdmobData(AdStatus::AdPaid, AdFormats::RewardedVideo, Placeholders::Shop, "s",
                    quintara::AdValue{250000, "USD", 0});
  EXPECT_EQ(Of("ad").back().name, "Reward");
  EXPECT_EQ(ByteBrew("AdPaid").back().Text("Revenue"), "0.25");
}

TEST_F(ByteBrewHelperTest, AnAdmobPaidEventWithoutValueSendsNothing) {
  fm().logAdmobData(AdStatus::AdPaid, AdFormats::Interestitial, Placeholders::Menu, "m", std::nullopt);
  EXPECT_TRUE(ByteBrew().empty());
}

TEST_F(ByteBrewHelperTest, PaidNativeAndMediumRectanglesSendNoAdEventAndCountNothing) {
  MaxPaid(AdFormats::NativeAds);
  MaxPaid(AdFormats::MedRect);
  EXPECT_EQ(ByteBrew("AdPaid").size(), 2u);
  EXPECT_TRUE(Of("ad").empty());
  EXPECT_EQ(bb().totalInterestitialAds, 0);
  EXPECT_EQ(bb().totalRewardedVideoAds, 0);
}

TEST_F(ByteBrewHelperTest, ALevelCompleteCarriesTheAdsWatchedSinceItsStart) {
  MaxPaid(AdFormats::Interestitial);  // before the level: reset at its start
  fm().logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 3, LevelFailReason::NotApplicable);
  MaxPaid(AdFormats::RewardedInterestitial);
  MaxPaid(AdFormats::RewardedInterestitial);
  MaxPaid(AdFormats::Interestitial);
  runner().Advance(12.5);
  fm().logLevelProgression(LevelStatus::LevelComplete, LevelType::Classic, 3, LevelFailReason::NotApplicable);
  auto done = ByteBrew("LevelComplete");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_THAT(Names(done[0]), testing::ElementsAre("LevelNo", "LevelType", "TimeTaken", "InterWatched",
                                                   "RVWatched", "CurrentDay"));
  EXPECT_EQ(done[0].Text("InterWatched"), "1");
  EXPECT_EQ(done[0].Text("RVWatched"), "2");
  EXPECT_EQ(done[0].Text("LevelNo"), "3");
  EXPECT_NEAR(std::stod(done[0].Text("TimeTaken")), 12.5, 0.02);
  auto progression = Of("progression");
  ASSERT_EQ(progression.size(), 2u);
  EXPECT_EQ(progression[0].name, "Started");
  EXPECT_EQ(progression[1].name, "Completed");
  EXPECT_EQ(progression[1].Text("environment"), "Classic");
  EXPECT_EQ(progression[1].Text("stage"), "3");
}

TEST_F(ByteBrewHelperTest, AFailedLevelCarriesItsReasonAndASkipHasNoProgressionEvent) {
  fm().logLevelProgression(LevelStatus::LevelFailed, LevelType::Boss, 2, LevelFailReason::OutOfTime);
  fm().logLevelProgression(LevelStatus::LevelSkip, LevelType::Boss, 2, LevelFailReason::NotApplicable);
  EXPECT_EQ(ByteBrew("LevelFailed").at(0).Text("FailReason"), "OutOfTime");
  EXPECT_EQ(ByteBrew("LevelSkip").at(0).Find("FailReason"), nullptr);
  ASSERT_EQ(Of("progression").size(), 1u);
  EXPECT_EQ(Of("progression")[0].name, "Failed");
}

TEST_F(ByteBrewHelperTest, WithoutRevenueDataOnlyAdEventsStayAway) {
  fm().SendRevDataToBB = false;
  MaxPaid(AdFormats::Interestitial);
  fm().LogAdShowRequestedData(AdFormats::Interestitial, Placeholders::Menu, "m", "Max");
  EXPECT_TRUE(ByteBrew().empty());
  EXPECT_TRUE(
      log().Contains("Quintara BB:: Cannot Log MaxData to BB Either BB is Disabled True or Rev Data to BB is "
                     "Disabled False"));
  fm().logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1, LevelFailReason::NotApplicable);
  fm().logPowerUpUsage(quintara::PowerUpNames::PowerUp2, "Sprint");
  fm().logEvent("GoodRatingGiven");
  fm().logEventWithIntValueParameter("SDKStartTime", "Seconds", 4);
  std::vector<std::string> names;
  for (auto& e : ByteBrew())
    if (e.kind == "custom") names.push_back(e.name);
  EXPECT_THAT(names, testing::ElementsAre("LevelStart", "PowerUpUsed", "GoodRatingGiven", "SDKStartTime"));
  EXPECT_EQ(ByteBrew("SDKStartTime")[0].Text("Seconds"), "4");
}

TEST_F(ByteBrewHelperTest, WithByteBrewSwitchedOffAPlainEventIsNotSent) {
  quintara::Quintara::Instance()->EnableByteBrew = false;
  fm().logEvent("GoodRatingGiven");
  EXPECT_TRUE(ByteBrew().empty());
  EXPECT_EQ(Firebase("GoodRatingGiven").size(), 1u);
  EXPECT_TRUE(log().Contains("Quintara BB:: ByteBrew is disabled in the SDK settings"));
}

TEST_F(ByteBrewHelperTest, TheRemoteHookRunsOnceByteBrewReportsAnUpdate) {
  int calls = 0;
  quintara::Quintara::Instance()->setByteFuntionsForGameLogic([&calls] { ++calls; });
  EXPECT_TRUE(quintara::Quintara::Instance()->callByteBrewRemoteOnce);
  bb().fetchByteBrewRemoteConfig();
  runner().Advance(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log().Contains("Quintara BB:: Byte Brew Update End"));
}

TEST_F(ByteBrewHelperTest, ASecondHelperDestroysItsOwnObject) {
  auto& second = Make("ByteBrew2");
  second.AddComponent<ByteBrewHelper>();
  runner().Frame();
  EXPECT_EQ(world().Find("ByteBrew2"), nullptr);
  EXPECT_NE(ByteBrewHelper::Instance(), nullptr);
}

class ByteBrewStarting : public SdkTest {
 protected:
  void SetUp() override {
    MakeFacade().EnableByteBrew = true;
    fm().SendRevDataToBB = true;
  }
};

TEST_F(ByteBrewStarting, BeforeByteBrewHasStartedOnlyPlainEventsAreSent) {
  sim.byteBrew->SetNeverStarts(true);
  Make("ByteBrew").AddComponent<ByteBrewHelper>();
  runner().Frame();
  fm()._FirebaseOkToUse = true;
  fm().logLevelProgression(LevelStatus::LevelStart, LevelType::Classic, 1, LevelFailReason::NotApplicable);
  fm().logMaxAdData(AdStatus::AdPaid, AdFormats::Interestitial, Placeholders::Menu, "m",
                    quintara::MaxAdInfo{});
  fm().logEvent("NoInternetConnection");
  ASSERT_EQ(ByteBrew().size(), 1u);
  EXPECT_EQ(ByteBrew()[0].name, "NoInternetConnection");
  EXPECT_TRUE(log().Contains("Quintara: ByteBrew has issues cannot log Event logLevelProgression."));
  EXPECT_TRUE(log().Contains("Quintara: ByteBrew has issues cannot log Event logMaxAdData."));
}

TEST_F(ByteBrewStarting, TheRemoteFetchRetriesElevenTimesThreeSecondsApart) {
  sim.byteBrew->SetNeverStarts(true);
  auto& helper = Make("ByteBrew").AddComponent<ByteBrewHelper>();
  runner().Advance(3 * 11 + 1);
  EXPECT_EQ(helper.retryCounter, 11);
  EXPECT_EQ(log().Count("Quintara BB:: Remote fetch failed. Retrying..."), 12);
  runner().Advance(10);
  EXPECT_EQ(log().Count("Quintara BB:: Remote fetch failed. Retrying..."), 12);
}

TEST_F(ByteBrewStarting, WithoutInternetNoRetryIsScheduled) {
  sim.byteBrew->SetNeverStarts(true);
  engine().application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  auto& helper = Make("ByteBrew").AddComponent<ByteBrewHelper>();
  runner().Advance(10);
  EXPECT_EQ(helper.retryCounter, 0);
  EXPECT_EQ(log().Count("Quintara BB:: Remote fetch failed. Retrying..."), 1);
}

TEST_F(ByteBrewStarting, ARetryFindsByteBrewStartedAndRegistersTheHook) {
  sim.byteBrew->SetStartLatency(4);
  auto& helper = Make("ByteBrew").AddComponent<ByteBrewHelper>();
  runner().Advance(8);
  EXPECT_EQ(helper.retryCounter, 2);
  EXPECT_TRUE(log().Contains("Quintara BB:: Fetching Byte Brew Remote Values"));
  EXPECT_TRUE(log().Contains("Quintara BB:: Byte Brew Update Started"));
  runner().Advance(10);
  EXPECT_EQ(helper.retryCounter, 2);
}

TEST_F(ByteBrewStarting, WithByteBrewOffTheHelperIsNoInstanceAndStartsNothing) {
  quintara::Quintara::Instance()->EnableByteBrew = false;
  Make("ByteBrew").AddComponent<ByteBrewHelper>();
  runner().Frames(2);
  EXPECT_EQ(ByteBrewHelper::Instance(), nullptr);
  EXPECT_EQ(sim.byteBrew->initializeCalls(), 0);
}

}  // namespace
