#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/Services.h"
#include "sim/Install.h"
#include "support/TestEngine.h"

using platform::AppUpdateErrorCode;
using platform::ReviewErrorCode;
using std::chrono::hours;
using testing::ElementsAre;

namespace {

class DeviceServices : public testing_support::EngineTest {
 protected:
  DeviceServices() : s(sim::Install(engine())) {}
  template <class T>
  std::optional<T> Await(const platform::PendingPtr<T>& answer, double seconds = 10) {
    if (!runner().RunUntil([&] { return answer->ready(); }, seconds)) return std::nullopt;
    return answer->value();
  }
  sim::Simulation s;
};

TEST_F(DeviceServices, NotificationsExpandRepeatsAndReplaceBySameId) {
  auto& n = *s.notifications;
  n.RegisterChannel({"ch", "Channel", 3, "d"});
  const auto now = engine().clock().LocalNow();
  n.SendNotification({"Howl", "daily", now + hours(24), hours(24)}, 1, "ch");
  n.SendNotification({"Howl", "once", now + hours(30), std::nullopt}, 2, "ch");
  auto upcoming = n.Upcoming(4);
  std::vector<std::string> texts;
  for (const auto& f : upcoming) texts.push_back(f.text);
  EXPECT_THAT(texts, ElementsAre("daily", "once", "daily", "daily"));  // 96 h is past the window
  // A window that starts after the first firing finds the repeats on their grid.
  auto later = n.Firings(now + hours(50), now + hours(100));
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[0].at, now + hours(72));

  n.SendNotification({"Howl", "replaced", now + hours(1), std::nullopt}, 1, "ch");
  EXPECT_EQ(n.scheduled().size(), 2u);
  EXPECT_EQ(n.Find(1)->text, "replaced");
  EXPECT_THROW(n.SendNotification({"Howl", "x", now, std::nullopt}, 3, "unknown"), std::invalid_argument);
  n.CancelAllNotifications();
  EXPECT_TRUE(n.scheduled().empty());
  EXPECT_TRUE(n.Upcoming(30).empty());
}

TEST_F(DeviceServices, AReviewFlowLaunchesOncePerToken) {
  auto client = s.playReview->CreateReviewManager();
  auto flow = Await(client->RequestReviewFlow());
  ASSERT_TRUE(flow && flow->info);
  EXPECT_EQ(Await(client->LaunchReviewFlow(*flow->info)), ReviewErrorCode::NoError);
  EXPECT_EQ(Await(client->LaunchReviewFlow(*flow->info)), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(Await(client->LaunchReviewFlow({"forged"})), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(s.playReview->reviewsShown(), 1);

  s.playReview->SetRequestError(ReviewErrorCode::PlayStoreNotFound);
  auto failed = Await(client->RequestReviewFlow());
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->error, ReviewErrorCode::PlayStoreNotFound);
  EXPECT_FALSE(failed->info);
}

TEST_F(DeviceServices, AnUpdateInstallsOnlyOnceDownloaded) {
  auto manager = s.playUpdate->CreateAppUpdateManager();
  auto none = Await(manager->GetAppUpdateInfo());
  ASSERT_TRUE(none && none->info);
  EXPECT_EQ(none->info->availability, platform::UpdateAvailability::UpdateNotAvailable);
  EXPECT_EQ(Await(manager->StartUpdate(*none->info, platform::AppUpdateOptions::FlexibleAppUpdateOptions())),
            AppUpdateErrorCode::ErrorUpdateUnavailable);
  EXPECT_EQ(Await(manager->CompleteUpdate()), AppUpdateErrorCode::ErrorDownloadNotPresent);

  s.playUpdate->OfferUpdate(std::nullopt, 4);
  auto offered = Await(manager->GetAppUpdateInfo());
  ASSERT_TRUE(offered && offered->info);
  EXPECT_FALSE(offered->info->clientVersionStalenessDays);
  EXPECT_EQ(offered->info->updatePriority, 4);
  EXPECT_EQ(Await(manager->StartUpdate(*offered->info, {platform::AppUpdateType::Immediate, false})),
            AppUpdateErrorCode::ErrorUpdateNotAllowed);
  EXPECT_EQ(
      Await(manager->StartUpdate(*offered->info, platform::AppUpdateOptions::FlexibleAppUpdateOptions())),
      AppUpdateErrorCode::NoError);
  auto install = manager->CompleteUpdate();
  runner().Advance(5);
  EXPECT_FALSE(install->ready());  // the app restarted
  EXPECT_TRUE(s.playUpdate->state().restarted);
}

TEST_F(DeviceServices, AndroidRecordsNativeCallsAndDeliversTheLowMemoryWarning) {
  auto& a = *s.android;
  a.CallStatic(platform::kQualityControlClass, "create");
  a.CallStatic(platform::kWifiSettingsClass, "openWifiSettings");
  EXPECT_THROW(a.CallStatic(platform::kQualityControlClass, "stop"), std::runtime_error);
  EXPECT_THROW(a.CallStatic("Missing", "start"), std::runtime_error);
  ASSERT_EQ(a.nativeCalls().size(), 2u);
  EXPECT_EQ(a.nativeCalls()[1].operation, "openWifiSettings");

  a.SetAvailableMemoryMB(700);
  EXPECT_EQ(a.GetMemoryInfo().availMem, 700ll * 1024 * 1024);
  a.ShowToast("hello");
  a.SetHasCurrentActivity(false);
  EXPECT_THROW(a.ShowToast("lost"), std::runtime_error);
  EXPECT_THROW((void)a.GetMemoryInfo(), std::runtime_error);
  ASSERT_EQ(a.toasts().size(), 1u);

  // A handler that ends another's subscription, and its own, while the warning goes round.
  int first = 0, second = 0;
  platform::Android::Subscription sub1 = 0, sub2 = 0;
  sub1 = a.SubscribeLowMemory([&] {
    ++first;
    a.UnsubscribeLowMemory(sub2);
    a.UnsubscribeLowMemory(sub1);
  });
  sub2 = a.SubscribeLowMemory([&] { ++second; });
  a.RaiseLowMemory();
  a.RaiseLowMemory();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(a.lowMemorySubscribers(), 0u);
}

}  // namespace
