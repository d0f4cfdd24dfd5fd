#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>
#include <vector>

#include "platform/Mailbox.h"
#include "platform/Services.h"
#include "sim/Install.h"
#include "support/CaseNames.h"
#include "support/TestEngine.h"

namespace {

using testing_support::PrintTo;  // cases print as their names

struct ProfileError {
  const char* name;
  const char* text;
  const char* error;
};

class SimProfileErrors : public ::testing::TestWithParam<ProfileError> {};

TEST_P(SimProfileErrors, AProfileThatIsNotValidIsRefusedWithWhere) {
  std::string error;
  EXPECT_FALSE(sim::SimProfile::FromJson(GetParam().text, &error).has_value());
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimProfileErrors,
    ::testing::Values(ProfileError{"NotJson", "{", "profile: not JSON"},
                      ProfileError{"UnknownKey", R"({"admob":{"interstitial":{"fil":1}}})",
                                   "admob.interstitial.fil: unknown key"},
                      ProfileError{"ShareAboveOne", R"({"max":{"rewarded":{"fill":1.5}}})",
                                   "max.rewarded.fill: out of range"},
                      ProfileError{"NegativeLatency", R"({"max":{"banner":{"latency":-1}}})",
                                   "max.banner.latency: out of range"},
                      ProfileError{"WrongType", R"({"max":{"revenue_on_background_thread":1}})",
                                   "max.revenue_on_background_thread: expected true or false"},
                      ProfileError{
                          "ThreadOnAdmob", R"({"admob":{"revenue_on_background_thread":true}})",
                          "admob.revenue_on_background_thread: only MAX raises revenue off the main thread"}),
    [](const auto& info) { return info.param.name; });

TEST(SimProfile, AbsentKeysKeepTheirDefaults) {
  auto p = sim::SimProfile::FromJson(
      R"({"seed":7,"max":{"interstitial":{"fill":0.25},"revenue_on_background_thread":true},"appsflyer":{"conversion_fails":true}})");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->seed, 7u);
  EXPECT_DOUBLE_EQ(p->max.interstitial.fill, 0.25);
  EXPECT_DOUBLE_EQ(p->max.interstitial.latency, sim::FormatProfile{}.latency);
  EXPECT_DOUBLE_EQ(p->admob.rewarded.ecpm, sim::FormatProfile{}.ecpm);
  EXPECT_TRUE(p->maxRevenueOnBackgroundThread);
  EXPECT_TRUE(p->appsflyer.conversionFails);
}

TEST(SimProfile, TheSameSeedGivesTheSameShowsAndTheShareFollowsTheWeights) {
  sim::FormatProfile f;
  f.watch = 0.6;
  f.closeEarly = 0.3;
  f.tap = 0.1;
  sim::Dice a(42, 1), b(42, 1), other(43, 1);
  int watched = 0, same = 0, differs = 0;
  for (int i = 0; i < 4000; ++i) {
    const sim::ShowPlan pa = a.Plan(f), pb = b.Plan(f), po = other.Plan(f);
    same += pa.outcome == pb.outcome && pa.value == pb.value;
    differs += pa.value != po.value;
    watched += pa.outcome == sim::ShowPlan::Outcome::Watched;
    EXPECT_GE(pa.value, f.ecpm / 1000 * (1 - f.ecpmSpread));
    EXPECT_LE(pa.value, f.ecpm / 1000 * (1 + f.ecpmSpread));
  }
  EXPECT_EQ(same, 4000);
  EXPECT_GT(differs, 3900);
  EXPECT_NEAR(watched / 4000.0, 0.6, 0.03);
}

class SimAdNetworks : public testing_support::EngineTest {
 protected:
  SimAdNetworks() : s(sim::Install(engine())) {}
  sim::Simulation s;
};

TEST_F(SimAdNetworks, AMaxLoadAnswersAfterItsLatencyAndFillsPerTheProfile) {
  s.profile->max.interstitial.latency = 1;
  s.profile->max.interstitial.fill = 1;
  std::vector<std::string> events;
  s.max->Interstitial.OnAdLoadedEvent.AddListener(
      [&](const std::string& unit, const platform::MaxAdInfo& info) {
        events.push_back(unit + ":" + info.AdFormat);
      });
  s.max->LoadInterstitial("u");
  s.max->LoadInterstitial("u");  // ignored while loading
  runner().Advance(0.9);
  EXPECT_TRUE(events.empty());
  runner().Advance(0.2);
  EXPECT_EQ(events, std::vector<std::string>{"u:INTER"});
  EXPECT_TRUE(s.max->IsInterstitialReady("u"));
}

TEST_F(SimAdNetworks, RevenueOffTheMainThreadReachesAThreadSafeListenerBeforeTheFrameEnds) {
  s.profile->maxRevenueOnBackgroundThread = true;
  s.profile->max.rewarded.latency = 0;
  s.profile->max.rewarded.fill = 1;
  auto box = std::make_shared<platform::Mailbox>();
  std::atomic<int> raisedOffMain{0};
  const auto mainThread = std::this_thread::get_id();
  int handled = 0;
  s.max->Rewarded.OnAdRevenuePaidEvent.AddListener([&, box](const std::string&, const platform::MaxAdInfo&) {
    if (std::this_thread::get_id() != mainThread) ++raisedOffMain;
    box->Post([&handled] { ++handled; });
  });
  s.max->LoadRewardedAd("rv");
  static_cast<platform::Max&>(*s.max).ShowRewardedAd("rv");
  ASSERT_TRUE(runner().RunUntil([&] { return s.max->revenueThreads() == 1; }, 1));
  runner().Frame();  // the frame the thread started in has ended: it has been joined
  box->Drain();
  EXPECT_EQ(raisedOffMain, 1);
  EXPECT_EQ(handled, 1);
}

TEST_F(SimAdNetworks, AttributionRecordsEveryRevenueReportAndEvent) {
  s.appsFlyer->logAdRevenue({"AppLovin", platform::MediationNetwork::ApplovinMax, "USD", 0.02},
                            {{"ad_type", "INTER"}});
  s.appsFlyer->sendEvent("af_ad_view", {{"ad_type", "Interestitial"}});
  const auto recorded = s.events->Of("appsflyer");
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[0].kind, "revenue");
  EXPECT_EQ(recorded[0].name, "AppLovin");
  EXPECT_EQ(recorded[0].Text("mediationNetwork"), "ApplovinMax");
  EXPECT_EQ(recorded[0].Text("ad_type"), "INTER");
  EXPECT_DOUBLE_EQ(std::get<double>(recorded[0].Find("revenue")->value), 0.02);
  EXPECT_EQ(recorded[1].kind, "event");
  EXPECT_EQ(recorded[1].Text("ad_type"), "Interestitial");
}

TEST_F(SimAdNetworks, TheLedgerKeepsWhatBothNetworksShowedWithItsValueAndEnd) {
  for (sim::FormatProfile* f : {&s.profile->admob.rewarded, &s.profile->max.banner}) {
    f->fill = 1;
    f->latency = 0;
    f->displayFailure = 0;
    f->watch = 1;
    f->closeEarly = 0;
    f->tap = 0;
    f->repeatEvents = 0;
  }
  std::shared_ptr<platform::RewardedAd> rewarded;
  s.adMob->LoadRewardedAd("rv", {}, [&](std::shared_ptr<platform::RewardedAd> ad, auto) { rewarded = ad; });
  runner().Frame();
  ASSERT_TRUE(rewarded);
  int rewards = 0;
  rewarded->Show([&](const platform::Reward&) { ++rewards; });
  s.max->InitializeSdk();
  ASSERT_TRUE(runner().RunUntil([&] { return s.max->IsInitialized(); }, 5));
  s.max->CreateBanner("b", platform::MaxBannerPosition::BottomCenter);
  s.max->ShowBanner("b");
  ASSERT_TRUE(runner().RunUntil([&] { return s.ledger->entries().size() == 2; }, 5));
  EXPECT_EQ(s.ledger->entries()[1].end, sim::AdLedger::End::Up);  // the banner is still on screen
  s.max->HideBanner("b");
  ASSERT_TRUE(runner().RunUntil([&] { return rewards == 1; }, 120));

  const auto& e = s.ledger->entries();
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].network, sim::AdLedger::Network::AdMob);
  EXPECT_EQ(e[0].format, sim::AdLedger::Format::Rewarded);
  EXPECT_EQ(e[0].end, sim::AdLedger::End::Watched);
  EXPECT_TRUE(e[0].rewardGranted);
  EXPECT_GT(e[0].closedAt, e[0].openedAt);
  EXPECT_EQ(e[1].network, sim::AdLedger::Network::Max);
  EXPECT_EQ(e[1].format, sim::AdLedger::Format::Banner);
  EXPECT_EQ(e[1].end, sim::AdLedger::End::Watched);
  EXPECT_EQ(s.ledger->impressions(), 2);
  EXPECT_EQ(s.ledger->revenueMicros(), e[0].valueMicros + e[1].valueMicros);
  EXPECT_GT(e[0].valueMicros, 0);
}

// A full-screen ad of one network and format, loaded and then shown.
struct FullScreenCase {
  const char* name;
  sim::AdLedger::Network network;
  sim::AdLedger::Format format;
};

void PrintTo(const FullScreenCase& c, std::ostream* out) {
  *out << c.name;
}

class FocusWatcher : public engine::Component {
 public:
  std::vector<std::string> seen;
  int updates = 0;

 protected:
  void Update(float) override { ++updates; }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

class SimFullScreenAds : public SimAdNetworks, public ::testing::WithParamInterface<FullScreenCase> {
 protected:
  sim::FormatProfile& Profile() {
    sim::NetworkProfile& n =
        GetParam().network == sim::AdLedger::Network::Max ? s.profile->max : s.profile->admob;
    switch (GetParam().format) {
      case sim::AdLedger::Format::Rewarded:
        return n.rewarded;
      case sim::AdLedger::Format::RewardedInterstitial:
        return n.rewardedInterstitial;
      case sim::AdLedger::Format::AppOpen:
        return n.appOpen;
      default:
        return n.interstitial;
    }
  }
  // What the AdMob ad raised, in order; "(under)" marks what came while the app stood still.
  std::vector<std::string> heard;
  void Heard(const std::string& what) {
    heard.push_back(what + (engine().application().standsStill() ? " (under)" : ""));
  }
  void Listen(platform::FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened.AddListener([this] { Heard("opened"); });
    ad.OnAdImpressionRecorded.AddListener([this] { Heard("impression"); });
    ad.OnAdPaid.AddListener([this](const platform::AdValue&) { Heard("paid"); });
    ad.OnAdFullScreenContentClosed.AddListener([this] { Heard("closed"); });
  }
  // The format always fills at once, shows and is watched for `seconds`.
  void FillWatchAndShowFor(double seconds) {
    sim::FormatProfile& f = Profile();
    f = sim::FormatProfile{};
    f.fill = 1;
    f.latency = 0;
    f.displayFailure = 0;
    f.watch = 1;
    f.closeEarly = 0;
    f.tap = 0;
    f.duration = seconds;
    s.max->InitializeSdk();
    ASSERT_TRUE(runner().RunUntil([&] { return s.max->IsInitialized(); }, 5));
  }
  // Loads one ad and shows it; false when it did not load.
  bool LoadAndShow() {
    using F = sim::AdLedger::Format;
    const F format = GetParam().format;
    if (GetParam().network == sim::AdLedger::Network::Max) {
      platform::Max& max = *s.max;
      if (format == F::Rewarded) max.LoadRewardedAd("u");
      if (format == F::AppOpen) max.LoadAppOpenAd("u");
      if (format == F::Interstitial) max.LoadInterstitial("u");
      runner().Frame();
      if (format == F::Rewarded) max.ShowRewardedAd("u");
      if (format == F::AppOpen) max.ShowAppOpenAd("u");
      if (format == F::Interstitial) max.ShowInterstitial("u");
      return true;
    }
    std::shared_ptr<platform::FullScreenAd> ad;
    auto keep = [&ad](auto loaded, auto) { ad = loaded; };
    if (format == F::Rewarded) s.adMob->LoadRewardedAd("u", {}, keep);
    if (format == F::RewardedInterstitial) s.adMob->LoadRewardedInterstitialAd("u", {}, keep);
    if (format == F::AppOpen) s.adMob->LoadAppOpenAd("u", {}, keep);
    if (format == F::Interstitial) s.adMob->LoadInterstitialAd("u", {}, keep);
    runner().Frame();
    if (!ad) return false;
    Listen(*ad);
    auto onReward = [this](auto&) { Heard("reward"); };
    if (auto* rewarded = dynamic_cast<platform::RewardedAd*>(ad.get())) rewarded->Show(onReward);
    if (auto* rvInter = dynamic_cast<platform::RewardedInterstitialAd*>(ad.get())) rvInter->Show(onReward);
    if (auto* inter = dynamic_cast<platform::InterstitialAd*>(ad.get())) inter->Show();
    if (auto* appOpen = dynamic_cast<platform::AppOpenAd*>(ad.get())) appOpen->Show();
    return true;
  }
};

TEST_P(SimFullScreenAds, TheAdTakesFocusAndTheGameStandsStillUntilItCloses) {
  FillWatchAndShowFor(20);
  auto& watcher = Make("game").AddComponent<FocusWatcher>();
  ASSERT_TRUE(LoadAndShow());
  ASSERT_TRUE(runner().RunUntil([&] { return engine().application().covered(); }, 1));
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"blur"});
  const double gameAtOpen = engine().time().time();
  const int updatesAtOpen = watcher.updates;

  ASSERT_TRUE(runner().RunUntil([&] { return !engine().application().covered(); }, 60));
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"blur", "focus"}));
  EXPECT_DOUBLE_EQ(engine().time().time(), gameAtOpen);
  EXPECT_EQ(watcher.updates, updatesAtOpen);
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
  ASSERT_EQ(s.ledger->entries().size(), 1u);
  const sim::AdLedger::Entry& e = s.ledger->entries()[0];
  EXPECT_EQ(e.format, GetParam().format);
  EXPECT_NEAR(e.closedAt - e.openedAt, 20, 1e-6);
  EXPECT_NEAR(engine().time().unscaledTime(), e.closedAt, 1e-6);
  runner().Frame();
  EXPECT_EQ(watcher.updates, updatesAtOpen + 1);
}

TEST_P(SimFullScreenAds, AnAdThatFailsToDisplayTakesNothing) {
  sim::FormatProfile& f = Profile();
  f.fill = 1;
  f.latency = 0;
  f.displayFailure = 1;
  s.max->InitializeSdk();
  ASSERT_TRUE(runner().RunUntil([&] { return s.max->IsInitialized(); }, 5));
  auto& watcher = Make("game").AddComponent<FocusWatcher>();
  ASSERT_TRUE(LoadAndShow());
  runner().Advance(1);
  EXPECT_TRUE(watcher.seen.empty());
  EXPECT_FALSE(engine().application().covered());
  ASSERT_EQ(s.ledger->entries().size(), 1u);
  EXPECT_EQ(s.ledger->entries()[0].end, sim::AdLedger::End::DisplayFailed);
}

// The player leaves while the ad is up: the ad stays up, and its close hands no focus back, since
// the app is still away; the focus comes back once, with the player.
TEST_P(SimFullScreenAds, AnAdUpWhenThePlayerLeavesStaysUpAndItsCloseGivesNoFocusBack) {
  FillWatchAndShowFor(20);
  auto& watcher = Make("game").AddComponent<FocusWatcher>();
  ASSERT_TRUE(LoadAndShow());
  ASSERT_TRUE(runner().RunUntil([&] { return engine().application().covered(); }, 1));
  engine().application().SetFocus(false);
  ASSERT_TRUE(runner().RunUntil([&] { return !engine().application().covered(); }, 60));
  EXPECT_TRUE(engine().application().standsStill());
  const int updates = watcher.updates;
  runner().Advance(30);
  EXPECT_EQ(watcher.updates, updates);
  EXPECT_EQ(watcher.seen, std::vector<std::string>{"blur"});
  ASSERT_EQ(s.ledger->entries().size(), 1u);
  EXPECT_NE(s.ledger->entries()[0].end, sim::AdLedger::End::Up);

  engine().application().SetFocus(true);
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"blur", "focus"}));
  runner().Frame();
  EXPECT_EQ(watcher.updates, updates + 1);
}

// An ad asked for a moment before the player leaves cannot come up from the background.
TEST_P(SimFullScreenAds, AnAdCannotOpenWhileThePlayerIsAway) {
  FillWatchAndShowFor(20);
  auto& watcher = Make("game").AddComponent<FocusWatcher>();
  ASSERT_TRUE(LoadAndShow());
  engine().application().SetFocus(false);
  runner().Advance(30);
  engine().application().SetFocus(true);
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"blur", "focus"}));
  ASSERT_EQ(s.ledger->entries().size(), 1u);
  EXPECT_EQ(s.ledger->entries()[0].end, sim::AdLedger::End::DisplayFailed);
  EXPECT_EQ(s.ledger->impressions(), 0);
}

// Someone in front of the ads who ends each one as told.
class ScriptedAudience final : public sim::AdAudience {
 public:
  std::vector<sim::ScreenAd> seen;
  Tap tap;
  End end;
  void Opened(const sim::ScreenAd& ad, Tap t, End e) override {
    seen.push_back(ad);
    tap = std::move(t);
    end = std::move(e);
  }
};

// With an audience the ad stays up past its length until the person ends it, and the network reports
// exactly that end: the reward only for a rewarded ad watched to its end or tapped.
TEST_P(SimFullScreenAds, WithAnAudienceThePersonEndsTheAdAndTheNetworkReportsIt) {
  FillWatchAndShowFor(20);
  ScriptedAudience person;
  s.adMob->SetAudience(&person);
  s.max->SetAudience(&person);
  const bool rewarded = GetParam().format == sim::AdLedger::Format::Rewarded ||
                        GetParam().format == sim::AdLedger::Format::RewardedInterstitial;
  using O = sim::ShowPlan::Outcome;
  for (O outcome : {O::ClosedEarly, O::Watched, O::Tapped}) {
    SCOPED_TRACE(static_cast<int>(outcome));
    const std::size_t before = s.ledger->entries().size();
    ASSERT_TRUE(LoadAndShow());
    ASSERT_TRUE(runner().RunUntil([&] { return engine().application().covered(); }, 1));
    ASSERT_EQ(person.seen.size(), before + 1);
    EXPECT_EQ(person.seen.back().format, GetParam().format);
    EXPECT_EQ(person.seen.back().network, GetParam().network);
    EXPECT_DOUBLE_EQ(person.seen.back().seconds, 20);
    runner().Advance(40);  // twice the ad's length: the profile's dice no longer end it
    ASSERT_TRUE(engine().application().covered());
    if (outcome == O::Tapped) person.tap();
    person.end(outcome);
    person.end(O::Watched);  // a second end is nothing
    runner().Frames(3);
    EXPECT_FALSE(engine().application().covered());
    ASSERT_EQ(s.ledger->entries().size(), before + 1);
    const sim::AdLedger::Entry& e = s.ledger->entries().back();
    EXPECT_EQ(e.end, outcome == O::Watched       ? sim::AdLedger::End::Watched
                     : outcome == O::ClosedEarly ? sim::AdLedger::End::ClosedEarly
                                                 : sim::AdLedger::End::Tapped);
    EXPECT_NEAR(e.closedAt - e.openedAt, 40, 0.1);
    EXPECT_EQ(e.rewardGranted, rewarded && outcome != O::ClosedEarly);
  }
}

class AdMobEvents : public SimFullScreenAds {};

// Told to raise its events on the main thread, AdMob keeps what an ad raises under its cover and
// raises it, in order, on the first frame after the app is back; no event comes while covered.
TEST_P(AdMobEvents, WaitUnderTheCoverAndComeInOrderOnTheFirstFrameBack) {
  FillWatchAndShowFor(20);
  s.adMob->SetRaiseAdEventsOnMainThread(true);
  auto& watcher = Make("game").AddComponent<FocusWatcher>();
  ASSERT_TRUE(LoadAndShow());
  ASSERT_TRUE(runner().RunUntil([&] { return engine().application().covered(); }, 1));
  ASSERT_TRUE(runner().RunUntil([&] { return !engine().application().covered(); }, 60));
  EXPECT_TRUE(heard.empty());
  runner().Frame();
  std::vector<std::string> expected = {"opened", "impression", "paid"};
  const auto format = GetParam().format;
  if (format == sim::AdLedger::Format::Rewarded || format == sim::AdLedger::Format::RewardedInterstitial)
    expected.push_back("reward");
  expected.push_back("closed");
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"blur", "focus"}));
}

INSTANTIATE_TEST_SUITE_P(Formats, AdMobEvents,
                         ::testing::Values(FullScreenCase{"AdMobInterstitial", sim::AdLedger::Network::AdMob,
                                                          sim::AdLedger::Format::Interstitial},
                                           FullScreenCase{"AdMobRewarded", sim::AdLedger::Network::AdMob,
                                                          sim::AdLedger::Format::Rewarded},
                                           FullScreenCase{"AdMobRewardedInterstitial",
                                                          sim::AdLedger::Network::AdMob,
                                                          sim::AdLedger::Format::RewardedInterstitial},
                                           FullScreenCase{"AdMobAppOpen", sim::AdLedger::Network::AdMob,
                                                          sim::AdLedger::Format::AppOpen}),
                         [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Formats, SimFullScreenAds,
    ::testing::Values(
        FullScreenCase{"AdMobInterstitial", sim::AdLedger::Network::AdMob,
                       sim::AdLedger::Format::Interstitial},
        FullScreenCase{"AdMobRewarded", sim::AdLedger::Network::AdMob, sim::AdLedger::Format::Rewarded},
        FullScreenCase{"AdMobRewardedInterstitial", sim::AdLedger::Network::AdMob,
                       sim::AdLedger::Format::RewardedInterstitial},
        FullScreenCase{"AdMobAppOpen", sim::AdLedger::Network::AdMob, sim::AdLedger::Format::AppOpen},
        FullScreenCase{"MaxInterstitial", sim::AdLedger::Network::Max, sim::AdLedger::Format::Interstitial},
        FullScreenCase{"MaxRewarded", sim::AdLedger::Network::Max, sim::AdLedger::Format::Rewarded},
        FullScreenCase{"MaxAppOpen", sim::AdLedger::Network::Max, sim::AdLedger::Format::AppOpen}),
    [](const auto& info) { return info.param.name; });

TEST_F(SimAdNetworks, ABannerOnScreenRefreshesUntilHiddenAndNotBehindAFullScreenAd) {
  s.profile->max.banner.fill = 1;
  s.profile->max.banner.latency = 0;
  s.profile->max.banner.refresh = 30;
  s.profile->max.banner.tap = 0;
  s.max->InitializeSdk();
  ASSERT_TRUE(runner().RunUntil([&] { return s.max->IsInitialized(); }, 5));
  s.max->CreateBanner("b", platform::MaxBannerPosition::BottomCenter);
  s.max->ShowBanner("b");
  runner().Advance(61);  // the first impression and two refreshes
  EXPECT_EQ(s.ledger->impressions(), 3);
  EXPECT_EQ(s.ledger->loads(sim::AdLedger::Network::Max, sim::AdLedger::Format::Banner), 1);
  engine().application().Cover();  // a full-screen ad over the app: nothing is seen or paid
  runner().Advance(40);
  EXPECT_EQ(s.ledger->impressions(), 3);
  engine().application().Uncover();
  runner().Advance(30.5);
  EXPECT_EQ(s.ledger->impressions(), 4);
  s.max->HideBanner("b");
  runner().Advance(90);
  EXPECT_EQ(s.ledger->impressions(), 4);
  EXPECT_EQ(s.ledger->entries().back().end, sim::AdLedger::End::Watched);
}

class OfflineNetworks : public SimAdNetworks {
 protected:
  OfflineNetworks() {
    for (sim::NetworkProfile* n : {&s.profile->max, &s.profile->admob})
      for (sim::FormatProfile* f : {&n->interstitial, &n->rewarded, &n->appOpen, &n->banner}) {
        f->fill = 1;
        f->latency = 1;
        f->displayFailure = 0;
        f->tap = 0;
      }
    s.max->InitializeSdk();
    runner().RunUntil([&] { return s.max->IsInitialized(); }, 5);
    s.max->Interstitial.OnAdLoadedEvent.AddListener(
        [this](const std::string&, const platform::MaxAdInfo&) { answers.push_back("MAX loaded"); });
    s.max->Interstitial.OnAdLoadFailedEvent.AddListener(
        [this](const std::string&, const platform::MaxErrorInfo& e) {
          answers.push_back("MAX " + e.ToString());
        });
  }
  void Online(bool online) {
    engine().application().SetInternetReachability(
        online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
               : engine::NetworkReachability::NotReachable);
  }
  void LoadBoth() {
    s.max->LoadInterstitial("u");
    s.adMob->LoadInterstitialAd("u", {}, [this](auto ad, std::optional<platform::AdError> e) {
      answers.push_back(ad ? "AdMob loaded" : "AdMob " + std::to_string(e->Code) + " " + e->Message);
    });
  }
  std::vector<std::string> answers;
};

// Offline, both networks answer every load after their usual latency with their no-connection
// error, and nothing counts as a network's fill; a drop in the middle of a load fails it too; once
// the connection is back the loads fill again.
TEST_F(OfflineNetworks, LoadsFailWithTheNoConnectionErrorUntilTheConnectionReturns) {
  const std::vector<std::string> noConnection = {"MAX Code: -1009, Message: No Network",
                                                 "AdMob 2 Network error: no connection."};
  Online(false);
  LoadBoth();
  runner().Advance(0.9);
  EXPECT_TRUE(answers.empty());
  runner().Advance(0.2);
  EXPECT_EQ(answers, noConnection);

  answers.clear();
  Online(true);
  LoadBoth();
  runner().Advance(0.5);
  Online(false);  // the connection drops while the loads are on their way
  runner().Advance(1);
  EXPECT_EQ(answers, noConnection);
  EXPECT_EQ(s.ledger->loads(sim::AdLedger::Network::Max, sim::AdLedger::Format::Interstitial), 0);
  EXPECT_EQ(s.ledger->loads(sim::AdLedger::Network::AdMob, sim::AdLedger::Format::Interstitial), 0);

  answers.clear();
  Online(true);
  LoadBoth();
  runner().Advance(1.1);
  EXPECT_EQ(answers, (std::vector<std::string>{"MAX loaded", "AdMob loaded"}));
}

TEST_F(OfflineNetworks, BannersNeitherLoadNorRefreshWithoutAConnection) {
  s.profile->max.banner.refresh = 30;
  int maxFailures = 0, adMobFailures = 0;
  s.max->Banner.OnAdLoadFailedEvent.AddListener(
      [&](const std::string&, const platform::MaxErrorInfo& e) { maxFailures += e.Code == -1009; });
  Online(false);
  s.max->CreateBanner("b", platform::MaxBannerPosition::BottomCenter);
  s.max->ShowBanner("b");
  auto view = s.adMob->CreateBannerView("a", platform::kAdSizeBanner, platform::AdPosition::Bottom);
  view->OnBannerAdLoadFailed.AddListener([&](const platform::AdError& e) { adMobFailures += e.Code == 2; });
  view->LoadAd({});
  runner().Advance(2);
  EXPECT_EQ(maxFailures, 1);
  EXPECT_EQ(adMobFailures, 1);
  EXPECT_EQ(s.ledger->impressions(), 0);

  Online(true);
  s.max->CreateBanner("b", platform::MaxBannerPosition::BottomCenter);
  s.max->ShowBanner("b");
  runner().Advance(2);
  ASSERT_EQ(s.ledger->impressions(), 1);
  Online(false);
  runner().Advance(70);  // two refreshes due, none comes
  EXPECT_EQ(s.ledger->impressions(), 1);
  Online(true);
  runner().Advance(30.5);
  EXPECT_EQ(s.ledger->impressions(), 2);
}

// An ad loaded before the drop still shows: the network's revenue counts at the impression, and
// the paid event reaches the app once the connection is back, even for an ad destroyed meanwhile.
TEST_F(OfflineNetworks, ACachedAdShowsOfflineAndItsPaidEventComesAtReconnection) {
  s.profile->max.rewarded.duration = 5;
  s.profile->admob.rewarded.duration = 5;
  int maxPaid = 0, adMobPaid = 0;
  s.max->Rewarded.OnAdRevenuePaidEvent.AddListener(
      [&](const std::string&, const platform::MaxAdInfo&) { ++maxPaid; });
  std::shared_ptr<platform::RewardedAd> ad;
  s.max->LoadRewardedAd("u");
  s.adMob->LoadRewardedAd("u", {}, [&](auto loaded, auto) { ad = loaded; });
  runner().Advance(1.1);
  ASSERT_TRUE(s.max->IsRewardedAdReady("u"));
  ASSERT_TRUE(ad);
  ad->OnAdPaid.AddListener([&](const platform::AdValue&) { ++adMobPaid; });
  Online(false);
  static_cast<platform::Max&>(*s.max).ShowRewardedAd("u");
  ASSERT_TRUE(runner().RunUntil([&] { return engine().application().covered(); }, 1));
  ASSERT_TRUE(runner().RunUntil([&] { return !engine().application().covered(); }, 30));
  ad->Show([](auto&) {});
  ASSERT_TRUE(runner().RunUntil([&] { return engine().application().covered(); }, 1));
  ASSERT_TRUE(runner().RunUntil([&] { return !engine().application().covered(); }, 30));
  ad->Destroy();  // as the SDK does once its video has closed
  runner().Advance(10);
  EXPECT_EQ(s.ledger->impressions(), 2);
  EXPECT_EQ(s.ledger->revenueMicros(), 0);  // earned once the networks hear of the impressions
  EXPECT_EQ(maxPaid + adMobPaid, 0);

  Online(true);
  runner().Frames(2);
  EXPECT_EQ(maxPaid, 1);
  EXPECT_EQ(adMobPaid, 1);
  EXPECT_GT(s.ledger->revenueMicros(), 0);
}

TEST(Mailbox, WorkPostedFromManyThreadsRunsOnceEachInPostingOrderPerThread) {
  platform::Mailbox box;
  constexpr int kThreads = 4, kPosts = 2000;
  std::vector<std::vector<int>> seen(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&box, &seen, t] {
      for (int i = 0; i < kPosts; ++i) box.Post([&seen, t, i] { seen[t].push_back(i); });
    });
  std::size_t total = 0;
  while (total < std::size_t{kThreads} * kPosts) {
    box.Drain();  // alongside the posting threads
    total = 0;
    for (const auto& s : seen) total += s.size();
  }
  for (auto& t : threads) t.join();
  box.Drain();
  for (const auto& s : seen) {
    ASSERT_EQ(s.size(), std::size_t{kPosts});
    for (int i = 0; i < kPosts; ++i) ASSERT_EQ(s[i], i);
  }
}

TEST(Mailbox, AFailingPieceOfWorkDoesNotHoldBackTheRest) {
  platform::Mailbox box;
  int ran = 0;
  box.Post([] { throw std::runtime_error("first"); });
  box.Post([&ran] { ++ran; });
  EXPECT_THROW(box.Drain(), std::runtime_error);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(box.empty());
}

}  // namespace
