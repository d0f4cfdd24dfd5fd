#include <gtest/gtest.h>

#include "FormatsFixture.h"
#include "support/CaseNames.h"

using quintara::RVManager;
using quintara_testing::FormatsTest;

namespace {

using testing_support::PrintTo;  // cases print as their names

// How the network and the player end one shown rewarded video, and how often the reward runs.
struct RewardCase {
  const char* name;
  int network;      // 1 MAX, 2 AdMob
  bool closeEarly;  // the player closes before the reward
  bool repeated;    // the network raises close (and reward) twice
  int rewards;
};

class RewardDecision : public FormatsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardDecision, TheRewardRunsOnceOnTheFrameAfterAClosedShowThatEarnedIt) {
  const RewardCase& c = GetParam();
  Document(std::string(R"({"Default":{"RV":{"Enabled":true,"Network":)") + std::to_string(c.network) + "}}}");
  for (sim::FormatProfile* f : {&sim.profile->max.rewarded, &sim.profile->admob.rewarded}) {
    f->watch = c.closeEarly ? 0 : 1;
    f->closeEarly = c.closeEarly ? 1 : 0;
    f->repeatEvents = c.repeated ? 1 : 0;
  }
  auto& m = Manager<RVManager>();
  int closeFrame = -1;
  sim.max->Rewarded.OnAdHiddenEvent.AddListener([&](const std::string&, const platform::MaxAdInfo&) {
    if (closeFrame < 0) closeFrame = engine().time().frameCount();
  });
  m.loadRewardedVideoAds();
  runner().Advance(1);
  if (c.network == 2)
    sim.adMob->lastLoadedAd()->OnAdFullScreenContentClosed.AddListener([&] {
      if (closeFrame < 0) closeFrame = engine().time().frameCount();
    });
  int rewards = 0, rewardFrame = -1, failures = 0;
  ASSERT_TRUE(m.showRewardedVideoAds(
      [&] {
        ++rewards;
        rewardFrame = engine().time().frameCount();
      },
      [&] { ++failures; }));
  runner().Advance(8);
  EXPECT_EQ(rewards, c.rewards);
  EXPECT_EQ(failures, 0);  // never after a show started
  if (c.rewards) {
    EXPECT_EQ(rewardFrame, closeFrame + 1);
  }
  EXPECT_FALSE(q->AdShowingAtTheMoment);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardDecision,
                         ::testing::Values(RewardCase{"MaxWatched", 1, false, false, 1},
                                           RewardCase{"MaxClosedBeforeReward", 1, true, false, 1},
                                           RewardCase{"MaxCloseAndRewardTwice", 1, false, true, 1},
                                           RewardCase{"MaxClosedEarlyTwice", 1, true, true, 1},
                                           RewardCase{"AdmobWatched", 2, false, false, 1},
                                           RewardCase{"AdmobClosedEarly", 2, true, false, 0},
                                           RewardCase{"AdmobRewardAndCloseTwice", 2, false, true, 1},
                                           RewardCase{"AdmobClosedEarlyTwice", 2, true, true, 0}),
                         [](const auto& info) { return info.param.name; });

// What may happen while a rewarded video is up that once destroyed it or took its callback over.
enum class WhileUp {
  SecondRequest,      // the game asks for another rewarded video
  RetryTimer,         // MAX's load-retry timer fires: the reload it runs, under the video
  AvailabilityQuery,  // `isRewardedVideoAvailable` with load-if-missing
};

struct UpCase {
  const char* name;
  int network;     // the placement's network: 1 MAX (with fail-over to AdMob), 2 AdMob
  double maxFill;  // 0: the first video is the AdMob fall-back; 1: it is a MAX video
  WhileUp what;
};
void PrintTo(const UpCase& c, std::ostream* os) {
  *os << c.name;
}

class VideoUp : public FormatsTest, public ::testing::WithParamInterface<UpCase> {};

// The video on screen closes into its own request's reward, exactly once; a request while it is up
// is refused at once with its own failure (and the toast) and takes nothing over; afterwards no ad
// is marked as showing and open ads come back.
TEST_P(VideoUp, AnOpenedVideoClosesIntoItsOwnRewardWhateverHappensMeanwhile) {
  const UpCase& c = GetParam();
  const std::string rv = R"({"RV":{"Enabled":true,"Network":)" + std::to_string(c.network) + "}}";
  // Rewarded videos on AdMob at another placement make AdMob load them, ready for the fall-back.
  Document(R"({"Default":)" + rv + R"(,"Reward":)" + rv + R"(,"Shop":{"RV":{"Enabled":true,"Network":2}}})");
  q->ShowAdmobOnMaxFailOver = true;
  q->SDKInitCallSent = true;
  sim.profile->max.rewarded.fill = c.maxFill;
  auto& m = Manager<RVManager>();
  m.loadRewardedVideoAds();
  runner().Advance(1);
  int first = 0, firstFailed = 0, second = 0, secondFailed = 0;
  q->showRewardedVideoAds(
      quintara::Placeholders::Default, "Default", [&] { ++first; }, [&] { ++firstFailed; });
  runner().Advance(1);
  // The video is on screen; the game stands still under it, so the SDK may hear of its display
  // only once the player is back.
  ASSERT_EQ(sim.ledger->entries().size(), 1u);
  ASSERT_EQ(sim.ledger->entries()[0].end, sim::AdLedger::End::Up);
  const int admobShows = sim.adMob->shows();
  switch (c.what) {
    case WhileUp::SecondRequest:
      q->showRewardedVideoAds(
          quintara::Placeholders::Reward, "Again", [&] { ++second; }, [&] { ++secondFailed; });
      EXPECT_EQ(secondFailed, 1);  // at once
      EXPECT_EQ(sim.android->toasts().size(), 1u);
      EXPECT_EQ(q->Placeholder_RV, quintara::Placeholders::Default);  // the video up keeps its placement
      break;
    case WhileUp::RetryTimer:
      // The game's loop stands still under the video, so the timer's reload is run here as it would
      // run when the timer comes due during the video (the load of MAX failed: a retry is pending).
      ASSERT_TRUE(log().Contains("HandleRewardedAdFailedToLoad event received"));
      m.loadRewardedVideoAds();
      break;
    case WhileUp::AvailabilityQuery:
      EXPECT_FALSE(q->isRewardedVideoAvailable(quintara::Placeholders::Default, true));
      break;
  }
  runner().Advance(8);
  EXPECT_EQ(first, 1) << LogText();
  EXPECT_EQ(firstFailed, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(secondFailed, c.what == WhileUp::SecondRequest ? 1 : 0);
  EXPECT_EQ(sim.adMob->shows(), admobShows);  // nothing shown over the video
  EXPECT_FALSE(q->AdShowingAtTheMoment);
  runner().Advance(16);
  EXPECT_FALSE(q->pauseOpenAds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoUp,
    ::testing::Values(UpCase{"SecondRequestDuringTheAdmobFallBack", 1, 0, WhileUp::SecondRequest},
                      UpCase{"MaxRetryDuringTheAdmobFallBack", 1, 0, WhileUp::RetryTimer},
                      UpCase{"AvailabilityQueryDuringAnAdmobVideo", 2, 1, WhileUp::AvailabilityQuery},
                      UpCase{"SecondRequestDuringAnAdmobVideo", 2, 1, WhileUp::SecondRequest},
                      UpCase{"SecondRequestDuringAMaxVideoWithAnAdmobOneReady", 1, 1,
                             WhileUp::SecondRequest}),
    [](const auto& info) { return info.param.name; });

class RewardedVideo : public FormatsTest {};

TEST_F(RewardedVideo, AnAdmobVideoClosedEarlyKeepsItsCallbackAndALateRewardCannotPayTheNextShow) {
  Document(R"({"Default":{"RV":{"Enabled":true,"Network":2}}})");
  sim.profile->admob.rewarded.watch = 0;
  sim.profile->admob.rewarded.closeEarly = 1;
  auto& m = Manager<RVManager>();
  m.loadRewardedVideoAds();
  runner().Advance(1);
  int first = 0, second = 0;
  ASSERT_TRUE(m.showRewardedVideoAds([&] { ++first; }, nullptr));
  runner().Advance(3);
  EXPECT_TRUE(log().Contains("Rewarded Video Ad is not completed or callback is Null."));
  EXPECT_TRUE(static_cast<bool>(m.rewardedVideoAdCallbackAction));  // kept until the next show
  // What a reward that AdMob reports after the close leaves behind: it belongs to no show.
  m.rewardedVideoAdisCompleted = true;
  ASSERT_TRUE(RunFor([&] { return m.isAdmobRVAvailable; }, 2));
  ASSERT_TRUE(m.showRewardedVideoAds([&] { ++second; }, nullptr));
  runner().Advance(3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

TEST_F(RewardedVideo, NothingReadyOnEitherNetworkRunsTheFailureOnceAndReloadsBoth) {
  Document(R"({"Default":{"RV":{"Enabled":true,"Network":1},"Config":{"ShowAdmobOnMaxFailOver":true}}})");
  q->ShowAdmobOnMaxFailOver = true;
  sim.profile->max.rewarded.fill = 0;
  sim.profile->admob.rewarded.fill = 0;
  auto& m = Manager<RVManager>();
  int failures = 0, rewards = 0;
  const int maxLoads = sim.max->loadRequests("max-rv"), admobLoads = sim.adMob->loadRequests("admob-rv");
  EXPECT_FALSE(m.showRewardedVideoAds([&] { ++rewards; }, [&] { ++failures; }));
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(Count("AdFailedToShowIsNull", "Max"), 1);
  EXPECT_EQ(Count("AdFailedToShow", "Admob"), 1);
  EXPECT_EQ(sim.max->loadRequests("max-rv") - maxLoads, 2);
  EXPECT_EQ(sim.adMob->loadRequests("admob-rv") - admobLoads, 2);
  runner().Advance(2);
  EXPECT_EQ(rewards, 0);
}

TEST_F(RewardedVideo, RefusedBeforeTheSdkStartsOrForADisabledPlacementWithoutTheFailureCallback) {
  Document(R"({"Default":{"RV":{"Enabled":false,"Network":2}}})");
  auto& m = Manager<RVManager>();
  int failures = 0;
  EXPECT_FALSE(m.showRewardedVideoAds(nullptr, [&] { ++failures; }));
  EXPECT_TRUE(log().Contains("RV are Disabled from Json for Placeholder: Default"));
  q->AdsSDKInitialized = false;
  EXPECT_FALSE(m.showRewardedVideoAds(nullptr, [&] { ++failures; }));
  EXPECT_TRUE(log().Contains("SDK is not Initialized. Make sure you have called init function."));
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(m.isRewardedVideoAdAvailable(quintara::Placeholders::Default, true));
  EXPECT_EQ(sim.adMob->loadRequests("admob-rv"), 0);
}

}  // namespace
