#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "FormatsFixture.h"

using quintara::InterestitialsManager;
using quintara::Placeholders;
using quintara_testing::FormatsTest;
using Outcome = sim::AdDecision::Outcome;

namespace {

class DecisionRecord : public FormatsTest {
 protected:
  const sim::AdDecision& Last() {
    EXPECT_FALSE(sim.decisions->decisions().empty());
    return sim.decisions->decisions().back();
  }
};

TEST_F(DecisionRecord, ARefusedInterstitialCarriesThePacingRuleWithBothValues) {
  Document(R"({"Default":{"Inter":{"Enabled":true,"Network":1}}})");
  auto& m = Manager<InterestitialsManager>();
  m.loadInterestitials();
  runner().Advance(1);
  q->adTimerInter = 30;
  q->lastAdShownTime = engine().clock().UtcNow() - std::chrono::seconds(12);
  EXPECT_FALSE(q->ShowInterestitial(Placeholders::Default, "Default", nullptr));
  const sim::AdDecision& d = Last();
  EXPECT_EQ(d.format, "interstitial");
  EXPECT_EQ(d.placement, "Default");
  EXPECT_EQ(d.outcome, Outcome::Refused);
  EXPECT_EQ(d.rule, "pacing");
  EXPECT_EQ(d.compared, "Configs.Config.SDK_adTimerInter 30 s; 12.0 s since the last full-screen ad");
  EXPECT_EQ(sim.decisions->decisions().size(), 1u);
}

// Before any full-screen ad the pacing clock counts from the SDK's start, and the refusal says so.
TEST_F(DecisionRecord, APacingRefusalBeforeAnyFullScreenAdNamesTheSdksStart) {
  Document(R"({"Default":{"Inter":{"Enabled":true,"Network":1}}})");
  Manager<InterestitialsManager>().loadInterestitials();
  q->SDKStartTime = q->lastAdShownTime = engine().clock().UtcNow();  // as the start step sets them
  runner().Advance(1.1);
  q->adTimerInter = 30;
  EXPECT_FALSE(q->ShowInterestitial(Placeholders::Default, "Default", nullptr));
  EXPECT_EQ(Last().rule, "pacing");
  EXPECT_EQ(Last().compared, "Configs.Config.SDK_adTimerInter 30 s; 1.1 s since the SDK started");
}

// The session gate of each format names its configuration path, its value and the session.
TEST_F(DecisionRecord, ASessionGatedFormatCarriesTheSessionRule) {
  Document(R"({"Default":{"Inter":{"Enabled":true,"Network":1}},
               "GamePlay1":{"Inter":{"Enabled":true,"Network":1,"StartFromSession":3}},
               "BannerAds":{"SimpleBanner":{"Enabled":true,"Network":2,"StartFromSession":4},
                            "MedRect":{"Enabled":true,"Network":2,"StartFromSession":5}}})");
  Manager<InterestitialsManager>();
  Manager<quintara::AdmobBanners>();
  q->SDKsessionNumber = 2;
  struct Case {
    std::function<void()> ask;
    const char* format;
    const char* compared;
  } cases[] = {
      {[&] { (void)q->ShowInterestitial(Placeholders::GamePlay1, "Default", nullptr); }, "interstitial",
       "GamePlay1.Inter.StartFromSession 3 at session 2"},
      {[&] {
         q->ShowBanner(Placeholders::Default, "Default", {320, 50}, 1, 7, false);
       },
       "banner", "BannerAds.SimpleBanner.StartFromSession 4 at session 2"},
      {[&] { q->showBigBanner(Placeholders::Default, "Default", 5, 8); }, "mrec",
       "BannerAds.MedRect.StartFromSession 5 at session 2"},
  };
  for (const Case& c : cases) {
    c.ask();
    const sim::AdDecision& d = Last();
    EXPECT_EQ(d.format, c.format);
    EXPECT_EQ(d.outcome, Outcome::Refused) << c.format;
    EXPECT_EQ(d.rule, "session") << c.format;
    EXPECT_EQ(d.compared, c.compared);
    EXPECT_EQ(d.session, 2);
  }
}

// MAX has no interstitial, AdMob has one: one decision, shown on AdMob through fail-over, with
// both networks in the order they were tried and the value AdMob's own ledger recorded.
TEST_F(DecisionRecord, AFailOverShowsBothNetworks) {
  Document(R"({"Default":{"Inter":{"Enabled":true,"Network":1},"Config":{"ShowAdmobOnMaxFailOver":true}}})");
  sim.profile->max.interstitial.fill = 0;
  auto& m = Manager<InterestitialsManager>();
  q->ShowAdmobOnMaxFailOver = true;
  m.loadInterestitials();
  runner().Advance(1);
  ASSERT_TRUE(q->ShowInterestitial(Placeholders::Default, "Default", nullptr));
  runner().Advance(7);
  ASSERT_EQ(sim.decisions->decisions().size(), 1u);
  const sim::AdDecision& d = Last();
  EXPECT_EQ(d.outcome, Outcome::Shown);
  EXPECT_EQ(d.network, "AdMob");
  EXPECT_TRUE(d.failOver);
  ASSERT_EQ(d.tried.size(), 2u);
  EXPECT_EQ(d.tried[0].network, "MAX");
  EXPECT_EQ(d.tried[0].result, "unfilled");
  EXPECT_EQ(d.tried[1].network, "AdMob");
  EXPECT_EQ(d.tried[1].result, "shown");
  const sim::AdLedger::Entry* e = sim.ledger->find(d.ledgerId);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->network, sim::AdLedger::Network::AdMob);
  EXPECT_GT(d.valueMicros, 0);
  EXPECT_EQ(d.valueMicros, e->valueMicros);
  EXPECT_EQ(d.ended, "watched");
  EXPECT_NEAR(d.upSeconds(-1), 5.0, 0.1);
}

// A medium rectangle hidden before its ad arrived is not left waiting: it got no ad, and a later
// impression is not counted for it.
TEST_F(DecisionRecord, AMediumRectangleHiddenBeforeItsAdArrivedGetsNone) {
  Document(R"({"Default":{"Inter":{"Enabled":true,"Network":1}},
               "BannerAds":{"MedRect":{"Enabled":true,"Network":2,"StartFromSession":0}}})");
  Manager<quintara::AdmobBanners>();
  Manager<quintara::MaxBanners>();
  q->showBigBanner(Placeholders::Default, "Default", 5, 8);
  q->hideBigBanner();
  q->showBigBanner(Placeholders::Default, "Pause", 5, 8);
  runner().Advance(2);
  const auto& all = sim.decisions->decisions();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].outcome, Outcome::Unfilled);
  EXPECT_EQ(all[0].tried.back().why, "hidden before an ad arrived");
  EXPECT_EQ(all[1].outcome, Outcome::Shown);
  EXPECT_EQ(all[1].subPlacement, "Pause");
}

}  // namespace
