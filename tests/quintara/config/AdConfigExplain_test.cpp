#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "quintara/config/AdConfigExplain.h"
#include "quintara/utils/ShippedResources.h"

namespace {

using quintara::config::AdConfigExplanation;
using quintara::config::ExplainAdConfig;

AdConfigExplanation Explain(const std::string& text, int session) {
  auto result = ExplainAdConfig(text, session);
  EXPECT_TRUE(result.explanation) << result.error;
  return result.explanation.value_or(AdConfigExplanation{});
}

const std::string kDefaultFromThree = R"({
  "Default": {"Inter": {"Enabled": true, "Network": 1, "StartFromSession": 3},
              "RV": {"Enabled": true, "Network": 2}},
  "Menu": {"Inter": {"Enabled": false, "Network": 1}},
  "BannerAds": {"SimpleBanner": {"Enabled": true, "Network": 2, "StartFromSession": 2}},
  "OpenAds": {"OpenAd": {"Network": 2, "ShowOnLaunch": true, "LaunchOpenAdSessionNumber": 4,
                         "ShowOnResume": true, "ShowInterestitialOnResume": true}},
  "RVInters": {"RVInter": {"Enabled": true, "Network": 1}},
  "Configs": {"Config": {"SDK_adTimerInter": 45}}
})";

TEST(AdConfigExplain, DefaultInterstitialsFromSessionThreeAreOffAtTwoAndOnAtThree) {
  auto two = Explain(kDefaultFromThree, 2);
  ASSERT_EQ(two.placements.size(), 13u);
  EXPECT_EQ(two.placements[0].placement, "Default");
  EXPECT_FALSE(two.placements[0].Inter.mayShow);
  EXPECT_EQ(two.placements[0].Inter.reason, "before session 3");
  EXPECT_EQ(two.placements[0].Inter.fromSession, 3);

  auto three = Explain(kDefaultFromThree, 3);
  EXPECT_TRUE(three.placements[0].Inter.mayShow);
  EXPECT_EQ(three.placements[0].Inter.network, "MAX");
  EXPECT_EQ(three.placements[0].Inter.record, "Default.Inter");
}

TEST(AdConfigExplain, EachFormatFollowsItsOwnRecordAndRule) {
  auto e = Explain(kDefaultFromThree, 2);
  const auto& def = e.placements[0];
  EXPECT_TRUE(def.RV.mayShow);  // rewarded videos have no session rule
  EXPECT_EQ(def.RV.network, "AdMob");
  EXPECT_FALSE(def.RV.fromSession);
  // Rewarded interstitials on a network other than AdMob show the placement's rewarded video.
  EXPECT_TRUE(def.RVInter.mayShow);
  EXPECT_EQ(def.RVInter.network, "AdMob");
  EXPECT_THAT(def.RVInter.remark, testing::HasSubstr("as a rewarded video"));
  EXPECT_FALSE(e.placements[1].RVInter.mayShow);  // Menu has no rewarded videos
  EXPECT_EQ(e.placements[1].Inter.reason, "disabled");
  // One banner record for every placement.
  for (const auto& p : e.placements) EXPECT_TRUE(p.Banner.mayShow) << p.placement;
  EXPECT_FALSE(def.MedRect.mayShow);
  EXPECT_FALSE(Explain(kDefaultFromThree, 1).placements[5].Banner.mayShow);

  EXPECT_FALSE(e.openAdLaunch.mayShow);
  EXPECT_EQ(e.openAdLaunch.reason, "before session 4");
  EXPECT_TRUE(e.openAdResume.mayShow);
  EXPECT_EQ(e.openAdResume.network, "interstitial");
}

TEST(AdConfigExplain, ShowsWithoutAStartedNetworkAreOff) {
  // Network 0 everywhere: no network starts, though the show paths take MAX.
  auto e = Explain(R"({"Default": {"Inter": {"Enabled": true}, "RV": {"Enabled": true}},
                      "BannerAds": {"SimpleBanner": {"Enabled": true}},
                      "OpenAds": {"OpenAd": {"ShowOnLaunch": true}}})",
                   5);
  EXPECT_FALSE(e.flags.isMaxEnabled);
  EXPECT_FALSE(e.flags.isAdmobEnabled);
  EXPECT_FALSE(e.placements[0].Inter.mayShow);
  EXPECT_THAT(e.placements[0].Inter.reason, testing::HasSubstr("network code 0 goes to MAX"));
  EXPECT_FALSE(e.placements[0].Banner.mayShow);
  EXPECT_FALSE(e.openAdLaunch.mayShow);
  EXPECT_THAT(e.openAdLaunch.reason, testing::HasSubstr("goes to AdMob"));
}

TEST(AdConfigExplain, MaxShowsFallBackOnAdmobWhenTheSwitchIsOn) {
  auto e = Explain(
      R"({"Default": {"Inter": {"Enabled": true, "Network": 1}, "Config": {"ShowAdmobOnMaxFailOver": true}},
                      "Configs": {"Config": {"ShowAdmobOnMaxFailOver": true}}})",
      1);
  EXPECT_TRUE(e.flags.areInterAdmob);
  EXPECT_EQ(e.placements[0].Inter.network, "MAX, AdMob fall-back");
}

TEST(AdConfigExplain, SwitchesTellTheirValueAndWhetherTheDocumentSetsThem) {
  auto e = Explain(kDefaultFromThree, 1);
  auto find = [&](const std::string& path) {
    for (const auto& s : e.switches)
      if (s.path == path) return s;
    ADD_FAILURE() << path;
    return quintara::config::SwitchValue{};
  };
  EXPECT_EQ(find("Configs.Config.SDK_adTimerInter").value, "45");
  EXPECT_TRUE(find("Configs.Config.SDK_adTimerInter").written);
  EXPECT_EQ(find("Configs.Config.samplingRate").value, "0.6");
  EXPECT_FALSE(find("Configs.Config.samplingRate").written);
  EXPECT_EQ(find("OpenAds.OpenAd.ShowInterestitialOnResume").value, "true");
  EXPECT_EQ(find("Configs.SimpleBanner.ExpandableBanner").value, "false");
}

TEST(AdConfigExplain, ADocumentTheSdkRefusesIsNotExplained) {
  auto result = ExplainAdConfig(R"({"Default": {"Inter": {"Enabled": "yes"}}})", 1);
  EXPECT_FALSE(result.explanation);
  EXPECT_THAT(result.error, testing::HasSubstr("Default.Inter.Enabled"));
}

TEST(AdConfigExplain, TheShippedDocumentUsesBothNetworks) {
  auto e = Explain(std::string(*quintara::ShippedResource("AdsConfig")), 1);
  EXPECT_TRUE(e.flags.isMaxEnabled);
  EXPECT_TRUE(e.flags.isAdmobEnabled);
  for (const auto& s : e.switches) EXPECT_TRUE(s.written) << s.path;
}

}  // namespace
