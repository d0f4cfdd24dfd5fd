#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceFixture.h"

using quintara::DailyNotification;
using quintara::Notifications;
using quintara_testing::DeviceTest;
using std::chrono::hours;
using testing::ElementsAre;

namespace {

class Reminders : public DeviceTest {
 protected:
  DailyNotification& MakeDaily(const std::string& name = "Daily") {
    auto& d = Make(name).AddComponent<DailyNotification>();
    d.D1NotificationText = "Your pack is waiting";
    d.D3NotificationText = "The forest misses you";
    d.D7NotificationText = "A new hunt awaits";
    return d;
  }
  Notifications& MakeSingle(int hoursAhead) {
    auto& n = Make("Single").AddComponent<Notifications>();
    n.Hours = hoursAhead;
    n.MessageText = "Come back and howl";
    return n;
  }
  std::vector<int> ScheduledIds() {
    std::vector<int> ids;
    for (const auto& s : sim.notifications->scheduled()) ids.push_back(s.id);
    return ids;
  }
  // A new launch of the app: the once-per-run flags start over, the platform keeps its reminders.
  void Relaunch() {
    DailyNotification::ResetRun();
    Notifications::ResetRun();
  }
};

TEST_F(Reminders, TheDailyComponentSchedulesOneThreeAndSevenDaysAheadOncePerRun) {
  engine().application().SetProductName("Howl Wolf");
  engine().clock().SetUtcOffset(std::chrono::minutes(120));
  MakeDaily();
  runner().Frames(1);
  const auto launch = engine().clock().LocalNow();  // the frame in which the component started
  EXPECT_THAT(sim.notifications->permissionRequests(), ElementsAre("android.permission.POST_NOTIFICATIONS"));
  const auto& channel = sim.notifications->channels().at("DailyNotification");
  EXPECT_EQ(channel.name, "DailyNotificationCH");
  EXPECT_EQ(channel.importance, 3);
  EXPECT_EQ(channel.description, "Generic notifications");
  EXPECT_EQ(sim.notifications->cancelCount(), 1);
  EXPECT_TRUE(log().Contains("Notification: Daily Notification Canceled."));

  struct Expect {
    int id;
    const char* text;
    int hoursAhead;
  };
  const Expect expected[] = {{1234, "Your pack is waiting", 24},
                             {4567, "The forest misses you", 72},
                             {8910, "A new hunt awaits", 168}};
  ASSERT_EQ(sim.notifications->scheduled().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& s = sim.notifications->scheduled()[i];
    EXPECT_EQ(s.id, expected[i].id);
    EXPECT_EQ(s.channel, "DailyNotification");
    EXPECT_EQ(s.title, "Howl Wolf");
    EXPECT_EQ(s.text, expected[i].text);
    EXPECT_EQ(s.fireTime, launch + hours(expected[i].hoursAhead));
    EXPECT_EQ(s.repeat, hours(expected[i].hoursAhead));
    EXPECT_TRUE(log().Contains(std::string("Notifications Scheduled for Android with Text ") +
                               expected[i].text + " and Delay " + std::to_string(expected[i].hoursAhead) +
                               "Hours"));
  }

  // The scene loaded again in the same run.
  world().Destroy(*world().Find("Daily"));
  runner().Frames(1);
  MakeDaily();
  runner().Frames(1);
  EXPECT_EQ(sim.notifications->cancelCount(), 1);
  EXPECT_EQ(sim.notifications->scheduled().size(), 3u);
}

TEST_F(Reminders, EachLaunchMovesTheRemindersToCountFromIt) {
  MakeDaily();
  runner().Frames(1);
  // Opened every day: the one-day reminder is always a day ahead and never comes up.
  for (int day = 1; day <= 3; ++day) {
    runner().Advance(20 * 3600);
    Relaunch();
    MakeDaily("Daily" + std::to_string(day));
    runner().Frames(1);
    EXPECT_EQ(sim.notifications->Find(1234)->fireTime, engine().clock().LocalNow() + hours(24));
  }
  EXPECT_EQ(sim.notifications->cancelCount(), 4);
}

TEST_F(Reminders, TheSingleReminderRepeatsEveryConfiguredHours) {
  MakeSingle(36);
  runner().Frames(1);
  const auto launch = engine().clock().LocalNow();
  EXPECT_TRUE(log().Contains("Notification: Scheduled Success."));
  ASSERT_THAT(ScheduledIds(), ElementsAre(1234));
  const auto* s = sim.notifications->Find(1234);
  EXPECT_EQ(s->fireTime, launch + hours(36));
  EXPECT_EQ(s->repeat, hours(36));
  EXPECT_EQ(s->text, "Come back and howl");
  // The next four days: at 36 and 72 hours.
  EXPECT_EQ(sim.notifications->Upcoming(4).size(), 2u);
}

TEST_F(Reminders, TheComponentStartingSecondReplacesTheFirstsReminders) {
  MakeDaily();
  runner().Frames(1);
  MakeSingle(12);
  runner().Frames(1);
  EXPECT_THAT(ScheduledIds(), ElementsAre(1234));
  EXPECT_EQ(sim.notifications->Find(1234)->text, "Come back and howl");

  Relaunch();
  MakeSingle(12);
  MakeDaily("Daily2");
  runner().Frames(1);
  EXPECT_THAT(ScheduledIds(), ElementsAre(1234, 4567, 8910));
  EXPECT_EQ(sim.notifications->Find(1234)->text, "Your pack is waiting");
}

TEST_F(Reminders, PlatformFailuresAreLoggedAndTheRestGoesOn) {
  sim.notifications->SetCancelFails(true);
  sim.notifications->SetPermissionAnswer(false);
  MakeDaily();
  runner().Frames(1);
  EXPECT_TRUE(
      log().Contains("Notification: Exception in Scheduling...the notification manager is not available"));
  EXPECT_EQ(sim.notifications->scheduled().size(), 3u);  // scheduled even without the permission
  EXPECT_FALSE(sim.notifications->permissionGranted());
  EXPECT_TRUE(DailyNotification::isOnceDone);

  sim.notifications->SetCancelFails(false);
  MakeSingle(0);  // a zero-hour repeat is refused by the platform
  runner().Frames(1);
  EXPECT_TRUE(
      log().Contains("Notification: Exception in Creating...a repeat interval must be longer than zero"));
  EXPECT_TRUE(sim.notifications->scheduled().empty());
  EXPECT_TRUE(Notifications::isOnceDone);
}

}  // namespace
