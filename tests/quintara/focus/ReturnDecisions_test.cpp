#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "../launch/LaunchFixture.h"
#include "support/CaseNames.h"

using quintara_testing::LaunchTest;

namespace {

using testing_support::PrintTo;  // cases print as their names

struct ReturnCase {
  const char* name;
  // What happened before the player left; the return then asks for an app-open ad or not.
  std::function<void(quintara::Quintara&, engine::Engine&)> before;
  bool asks;
};

class ReturnDecisions : public LaunchTest, public ::testing::WithParamInterface<ReturnCase> {};

// A return to the app is an app-open request only when it reaches one: a return that the pause,
// the 30-second rule, a banner tap or a missing connection stops first leaves nothing in the
// decision record.
TEST_P(ReturnDecisions, AReturnIsRecordedOnlyWhenItAsksForAnAd) {
  const ReturnCase& c = GetParam();
  Launch(1);
  ASSERT_TRUE(RunUntilMenu(30)) << LogText();
  ASSERT_TRUE(runner().RunUntil([this] { return !q->pauseOpenAds; }, 30));
  runner().Advance(1);
  q->FocusCounter = 1;
  q->lastAdShownTime = engine().clock().UtcNow() - std::chrono::minutes(1);
  c.before(*q, engine());
  const std::size_t before = sim.decisions->decisions().size();

  engine().application().SetFocus(false);
  runner().Advance(1);
  engine().application().SetFocus(true);
  runner().Advance(3);

  const auto& all = sim.decisions->decisions();
  ASSERT_EQ(all.size(), before + (c.asks ? 1 : 0)) << LogText();
  if (c.asks) {
    EXPECT_EQ(all.back().format, "app_open");
    EXPECT_EQ(all.back().placement, "Revive");
    EXPECT_EQ(all.back().outcome, sim::AdDecision::Outcome::Shown);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnDecisions,
    ::testing::Values(
        ReturnCase{"Allowed", [](quintara::Quintara&, engine::Engine&) {}, true},
        ReturnCase{"PausedByTheSdksOwnAd",
                   [](quintara::Quintara& q, engine::Engine&) { q.pauseOpenAdsTemporarily(); }, false},
        ReturnCase{"WithinThirtySecondsOfTheLastAd",
                   [](quintara::Quintara& q, engine::Engine& e) { q.lastAdShownTime = e.clock().UtcNow(); },
                   false},
        ReturnCase{"FromABannerTap", [](quintara::Quintara& q, engine::Engine&) { q.isBannerClicked = true; },
                   false},
        ReturnCase{"WithoutInternet",
                   [](quintara::Quintara&, engine::Engine& e) {
                     e.application().SetInternetReachability(engine::NetworkReachability::NotReachable);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
