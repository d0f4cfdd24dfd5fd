#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/Runner.h"
#include "platform/Services.h"
#include "sim/Install.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

constexpr engine::Clock::TimePoint kNineAm{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} +
                                           std::chrono::hours{9}};

// One launch of the app on a device whose store holds `store`: the simulated services, and two
// scenes to load.
struct Launch {
  explicit Launch(const std::vector<engine::PlayerPrefs::Entry>& store = {},
                  engine::Clock::TimePoint at = kNineAm) {
    engine().prefs().OpenInMemory();
    for (const auto& e : store)
      if (const int* i = std::get_if<int>(&e.value))
        engine().prefs().SetInt(e.key, *i);
      else if (const auto* t = std::get_if<std::string>(&e.value))
        engine().prefs().SetString(e.key, *t);
    engine().clock().SetUtcNow(at);
    sim = sim::Install(engine(), sim::SimProfile{});
    engine().scenes().SetBuildList({{"Splash", {}}, {"MainMenu", {}}});
    engine().scenes().LoadScene(0);
    runner.Frames(1);
  }
  engine::Engine& engine() { return runner.engine(); }
  // The launch: the first scene is up at the end of the first frame.
  engine::Clock::TimePoint started() const { return sim.events->events().front().at; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : sim.events->events()) names.push_back(e.name);
    return names;
  }
  const sim::RecordedEvent& Last(const std::string& name) const {
    for (auto it = sim.events->events().rbegin(); it != sim.events->events().rend(); ++it)
      if (it->name == name) return *it;
    throw std::runtime_error("no event " + name);
  }
  engine::Runner runner;
  sim::Simulation sim;
};

std::int64_t IntOf(const sim::RecordedEvent& e, const char* name) {
  const auto* p = e.Find(name);
  return p ? std::get<std::int64_t>(p->value) : -1;
}
double MsBetween(engine::Clock::TimePoint from, engine::Clock::TimePoint to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}
std::int64_t Seconds(engine::Clock::TimePoint t) {
  return std::chrono::duration_cast<seconds>(t.time_since_epoch()).count();
}

TEST(SimAnalytics, TheLaunchScreensAndEngagementAreLoggedWithoutTheAppAndEveryEventHasItsSession) {
  Launch launch;
  launch.sim.analytics->LogEvent("AdPaid", {{"value", 0.5}});
  launch.engine().scenes().LoadScene("MainMenu");
  launch.runner.Frames(1);
  launch.runner.Advance(12);
  launch.engine().application().Quit();
  EXPECT_THAT(launch.Names(), testing::ElementsAre("first_open", "session_start", "screen_view", "AdPaid",
                                                   "screen_view", "user_engagement"));
  EXPECT_EQ(launch.Last("screen_view").Text("firebase_screen"), "MainMenu");
  const auto& engagement = launch.Last("user_engagement");
  EXPECT_NEAR(static_cast<double>(IntOf(engagement, "engagement_time_msec")),
              MsBetween(launch.started(), engagement.at), 1);
  EXPECT_GE(IntOf(engagement, "engagement_time_msec"), 12000);
  for (const auto& e : launch.sim.events->events()) {
    EXPECT_EQ(e.stamp.sessionId, Seconds(launch.started())) << e.name;
    EXPECT_EQ(e.stamp.sessionNumber, 1) << e.name;
    EXPECT_EQ(e.stamp.firstTouch, launch.started()) << e.name;
    EXPECT_EQ(e.stamp.sentAt, e.at) << e.name << " went out at once, online";
  }
  EXPECT_EQ(launch.Last("screen_view").stamp.previous, launch.sim.events->events()[2].at);
  // The session's parameters go with the app's own, in the events table as in the export.
  EXPECT_THAT(sim::ParametersJson(sim::SentParameters(launch.Last("AdPaid"))),
              testing::HasSubstr("\"name\":\"ga_session_number\",\"type\":\"int\",\"value\":1"));
}

TEST(SimAnalytics, FirstOpenComesOncePerInstallAndTheNextLaunchIsTheNextSession) {
  std::vector<engine::PlayerPrefs::Entry> store;
  engine::Clock::TimePoint firstAdPaid, installed;
  {
    Launch first;
    installed = first.started();
    first.sim.analytics->LogEvent("AdPaid", {});
    firstAdPaid = first.Last("AdPaid").at;
    store = first.engine().prefs().Entries();
  }
  const auto later = kNineAm + minutes{5};  // a launch always starts a session, however soon
  Launch second(store, later);
  second.sim.analytics->LogEvent("AdPaid", {});
  EXPECT_THAT(second.Names(), testing::ElementsAre("session_start", "screen_view", "AdPaid"));
  const auto& paid = second.Last("AdPaid");
  EXPECT_EQ(paid.stamp.sessionNumber, 2);
  EXPECT_EQ(paid.stamp.sessionId, Seconds(second.started()));
  EXPECT_EQ(paid.stamp.firstTouch, installed);
  EXPECT_EQ(paid.stamp.previous, firstAdPaid);
}

TEST(SimAnalytics, AReturnFromTheBackgroundStartsASessionAfterThirtyMinutesAway) {
  struct Case {
    minutes away;
    bool newSession;
  };
  for (const Case c : {Case{minutes{29}, false}, Case{minutes{30}, true}}) {
    Launch launch;
    launch.runner.Advance(60);
    launch.engine().application().SetFocus(false);
    const auto leftAt = launch.engine().clock().UtcNow();
    launch.engine().clock().SetUtcNow(leftAt + c.away);
    launch.engine().application().SetFocus(true);
    launch.sim.analytics->LogEvent("back", {});
    const auto& back = launch.Last("back");
    EXPECT_EQ(back.stamp.sessionNumber, c.newSession ? 2 : 1) << c.away.count();
    EXPECT_EQ(launch.Last("session_start").stamp.sessionId,
              Seconds(c.newSession ? back.at : launch.started()));
    // Going to the background reports the time in the foreground so far.
    EXPECT_NEAR(static_cast<double>(IntOf(launch.Last("user_engagement"), "engagement_time_msec")),
                MsBetween(launch.started(), leftAt), 1);
  }
}

TEST(SimAnalytics, EventsLoggedOfflineWaitOnTheDeviceAndGoOutWithTheirOwnTimeOnceOnline) {
  Launch launch;
  auto& app = launch.engine().application();
  app.SetInternetReachability(engine::NetworkReachability::NotReachable);
  launch.sim.analytics->LogEvent("offline", {});
  launch.runner.Advance(40);
  EXPECT_EQ(launch.sim.analytics->waiting(), 1u);
  EXPECT_FALSE(launch.Last("offline").stamp.sentAt);
  app.SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  const auto back = launch.engine().clock().UtcNow();
  launch.runner.Frames(2);
  EXPECT_EQ(launch.sim.analytics->waiting(), 0u);
  const auto& sent = launch.Last("offline");
  ASSERT_TRUE(sent.stamp.sentAt);
  EXPECT_GE(*sent.stamp.sentAt, back);
  EXPECT_LT(sent.at, back);
  EXPECT_LT(*sent.stamp.sentAt - back, milliseconds{100});
}

}  // namespace
