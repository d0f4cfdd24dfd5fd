#include <gtest/gtest.h>

#include <string>

#include "LaunchFixture.h"
#include "support/CaseNames.h"

using quintara_testing::LaunchTest;

namespace {

using testing_support::PrintTo;  // cases print as their names

struct NetworkCase {
  const char* name;
  int network;
};

class LaunchAdReturn : public LaunchTest, public ::testing::WithParamInterface<NetworkCase> {
 protected:
  int OpenAdRequests() const {
    int n = 0;
    for (const sim::AdDecision& d : sim.decisions->decisions()) n += d.format == "app_open";
    return n;
  }
};

// The launch ad sets the interstitial clock back by the whole interval, so the first interstitial
// after it is not held back; with an interval above the 30 s of return-to-app ads, the launch ad's
// own close must still not count as a return that earns a second app-open ad.
TEST_P(LaunchAdReturn, TheLaunchAdsOwnCloseShowsNoSecondOpenAd) {
  const std::string doc =
      std::string(R"({"OpenAds":{"OpenAd":{"Network":)") + std::to_string(GetParam().network) +
      R"(,"ShowOnLaunch":true,"ShowOnResume":true,"PreLoadOpenAd":true,"LaunchOpenAdSessionNumber":1,)"
      R"("ResumeOpenAdSessionNumber":1}},)"
      R"("Configs":{"Config":{"SDK_adTimerInter":60,"SDKEnableForceUpdate":false}}})";
  Document(doc);
  sim.playUpdate->SetInfoError(platform::AppUpdateErrorCode::ErrorApiNotAvailable);  // no update pause
  Launch();
  ASSERT_TRUE(RunUntilMenu(30)) << LogText();
  ASSERT_EQ(OpenAdRequests(), 1) << LogText();
  ASSERT_EQ(sim.decisions->decisions().front().outcome, sim::AdDecision::Outcome::Shown);
  ASSERT_EQ(q->adTimerInter, 60);
  runner().Advance(10);
  EXPECT_EQ(OpenAdRequests(), 1) << LogText();
  EXPECT_FALSE(log().Contains("Showing OpenAd on State Changed")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Networks, LaunchAdReturn,
                         ::testing::Values(NetworkCase{"Max", 1}, NetworkCase{"Admob", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
