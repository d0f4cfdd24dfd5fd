#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SdkFixture.h"

using quintara::FbAnalytics;
using quintara_testing::SdkTest;

namespace {

class FbAnalyticsTest : public SdkTest {};

TEST_F(FbAnalyticsTest, StartsAnalyticsRemoteValuesAndMessagingOnceFirebaseCanRun) {
  auto& rv = Make("Remote").AddComponent<quintara::RemoteValues>();
  auto& fb = Make("Analytics").AddComponent<FbAnalytics>();
  EXPECT_EQ(FbAnalytics::ins(), &fb);
  EXPECT_FALSE(fb.firebaseInitialized);
  runner().Advance(1);
  EXPECT_EQ(fb.dependencyStatus, platform::DependencyStatus::Available);
  EXPECT_TRUE(fb.firebaseInitialized);
  EXPECT_TRUE(rv.is_initialized);
  EXPECT_TRUE(sim.analytics->collectionEnabled());
  EXPECT_EQ(sim.analytics->userProperties().at("google_analytics_default_allow_ad_personalization_signals"),
            "true");
  EXPECT_TRUE(log().Contains("Received Registration Token"));
  EXPECT_FALSE(log().Contains("sim-registration-token"));  // the token is never logged

  sim.cloudMessaging->Push("news@studio");
  sim.cloudMessaging->Push("offers@studio");
  runner().Advance(1);
  EXPECT_TRUE(log().Contains("Received a new message from: news@studio"));
  EXPECT_TRUE(log().Contains("Received a new message from: offers@studio"));

  fb.LogEvent("MenuOpened");
  EXPECT_EQ(Firebase("MenuOpened").size(), 1u);
  EXPECT_EQ(log().lines().back().level, engine::LogLevel::Error);
}

TEST_F(FbAnalyticsTest, UnavailableFirebaseStartsNothingAndSendsNothing) {
  sim.firebaseApp->SetStatus(platform::DependencyStatus::UnavailableDisabled);
  auto& rv = Make("Remote").AddComponent<quintara::RemoteValues>();
  auto& fb = Make("Analytics").AddComponent<FbAnalytics>();
  runner().Advance(1);
  EXPECT_EQ(fb.dependencyStatus, platform::DependencyStatus::UnavailableDisabled);
  EXPECT_FALSE(fb.firebaseInitialized);
  EXPECT_FALSE(rv.is_initialized);
  fb.LogEvent("MenuOpened");
  EXPECT_TRUE(Firebase().empty());
  EXPECT_TRUE(log().Contains("MenuOpened"));
}

}  // namespace
