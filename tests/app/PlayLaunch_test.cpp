#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "HowlProcess.h"
#include "quintara/utils/ShippedResources.h"

namespace {

using testing_support::HowlProcessTest;

class PlayLaunch : public HowlProcessTest {
 protected:
  std::string Store() const { return " --data-dir '" + dir_.string() + "'"; }
  std::string Events(const std::string& name) { return Howl("events --name '" + name + "'" + Store()).out; }
};

// The shipped build end to end: the SDK's launch lets the menu through, the game's ad moments go
// through the display API to the simulated networks, and a second run on the same store is the
// second session, with its launch app-open ad.
TEST_F(PlayLaunch, FreshRunRecordsTheLaunchPaidImpressionsAndThresholdsAndTheNextRunIsSessionTwo) {
  auto first = Howl("play --fresh --log sdk" + Store());
  ASSERT_EQ(first.exitCode, 0) << first.out;
  EXPECT_NE(first.out.find("chapters won   10 of 10 asked"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("SDK session 1\n"), std::string::npos) << first.out;
  EXPECT_NE(first.err.find("Quintara: Call sent to Show MainMenu from "), std::string::npos);
  EXPECT_NE(Events("SDKStartTime").find("Seconds="), std::string::npos);
  EXPECT_NE(Events("TimeOfTheDay_*").find("TimeOfTheDay_GameStart_"), std::string::npos);
  const std::string paid = Events("AdPaid");
  EXPECT_NE(paid.find("AdFormat=RewardedVideo"), std::string::npos) << paid;
  EXPECT_EQ(paid.find("value=0 "), std::string::npos) << "every paid impression carries its value";
  EXPECT_NE(paid.find("value=0."), std::string::npos) << paid;
  EXPECT_NE(Events("AdLTV_OneDay_*").find("AdLTV_OneDay_Top50Percent"), std::string::npos);

  auto second = Howl("play --chapters 1-2 --open-world 0" + Store());
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_NE(second.out.find("SDK session 2\n"), std::string::npos) << second.out;
  EXPECT_NE(Howl("ads --outcome shown --format app_open" + Store()).out.find(" s2 "), std::string::npos);
}

// A launch gate that stays shut past the splash's ten seconds (session 2, a launch ad allowed 20 s):
// the menu waits for it, and everything the gate starts still happens.
TEST_F(PlayLaunch, ASlowLaunchGateStillLetsTheMenuThroughAndStartsWhatComesWithIt) {
  std::string document(quintara::ShippedResource("AdsConfig").value());
  const std::string wait = "\"SDKmaxWaitToShowOpenAd\": 7";
  const auto at = document.find(wait);
  ASSERT_NE(at, std::string::npos);
  document.replace(at, wait.size(), "\"SDKmaxWaitToShowOpenAd\": 20");
  auto config = Write("AdsConfig.json", document);
  ASSERT_EQ(Howl("prefs set SDKsessionNumber 1" + Store()).exitCode, 0);

  auto run =
      Howl("play --chapters 1-1 --open-world 0 --log sdk --ads-config '" + config.string() + "'" + Store());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_THAT(run.out, testing::HasSubstr("SDK session 2"));
  EXPECT_THAT(run.out, testing::ContainsRegex("app_open +[0-9]+ +[1-9]"));  // the launch ad shown
  EXPECT_NE(run.err.find("Quintara: Call sent to Show MainMenu from OnAdFullScreenContentClosed"),
            std::string::npos);
  EXPECT_NE(run.err.find("Quintara: ByteBrew Enabled"), std::string::npos);
  EXPECT_NE(run.err.find("Quintara: AppsFlyer Enabled"), std::string::npos);
  EXPECT_NE(run.err.find("Quintara: Pushing Buffer Data for AdStatus ShowAdRequested"), std::string::npos);
  // The launch ad's show request was held back and replayed; its impression was paid and attributed.
  EXPECT_NE(Events("ShowAdRequested").find("SubPlaceholder=OpenAds"), std::string::npos);
  EXPECT_NE(Events("AdPaid").find("AdFormat=OpenAd"), std::string::npos);
  EXPECT_NE(Events("*").find("appsflyer  revenue  NoNetworkDefined  mediationNetwork=GoogleAdMob"),
            std::string::npos);
}

// The launch schedules the three repeating reminders, counted from it, and the summary lists them.
TEST_F(PlayLaunch, TheLaunchSchedulesTheRemindersAndTheSummaryListsThem) {
  auto run = Howl("play --fresh --chapters 1-1 --open-world 0 --log game" + Store());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out.find("reminders      none"), std::string::npos) << run.out;
  // Daily for a week, on the third and sixth day, and once on the seventh.
  EXPECT_NE(run.out.find("reminders      10 in the next 7 days"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2026-01-02 09:00  id 1234"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2026-01-04 09:00  id 4567"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("2026-01-08 09:00  id 8910"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("Notifications Scheduled for Android with Text "), std::string::npos);
}

// Offline from the start: the menu comes through the fail-safe, the chapters are played, and no
// network fills or pays; the show requests are recorded as unfilled with the networks' answer.
TEST_F(PlayLaunch, OfflineReachesTheMenuThroughTheFailSafeAndStillPlaysWithNoAdFilledOrPaid) {
  auto run = Howl("play --fresh --offline --chapters 1-2 --open-world 0 --log sdk" + Store());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.err.find("Quintara: Call sent to Show MainMenu from FailSafeOpenAds"), std::string::npos);
  EXPECT_EQ(run.err.find("Quintara: Consent Started."), std::string::npos);
  EXPECT_NE(run.out.find("chapters won   2 of 2 asked"), std::string::npos) << run.out;
  EXPECT_THAT(run.out, testing::ContainsRegex("all +[0-9]+ +0 .* \\$0\\.0000")) << run.out;
  const std::string ads = Howl("ads --all" + Store()).out;
  EXPECT_EQ(ads.find(" shown "), std::string::npos) << ads;
  EXPECT_THAT(ads,
              testing::HasSubstr("rewarded              Default/Default    unfilled MAX: unfilled (no ad "
                                 "loaded; the last load: No Network)"));
  EXPECT_EQ(Events("AdPaid").find("AdPaid"), std::string::npos);
}

// The player leaves at 5 s for two minutes: the game stands still meanwhile (nothing is pressed,
// recorded or shown, no SDK handler runs), and the SDK sees the return at 125 s of device time.
TEST_F(PlayLaunch, AwayFromTheAppTheGameStandsStillUntilThePlayerIsBack) {
  const auto trace = dir_ / "away.trace";
  auto run = Howl("play --fresh --chapters 1-3 --open-world 0 --background 5:120 --log sdk --trace '" +
                  trace.string() + "'" + Store());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_THAT(run.out, testing::HasSubstr("chapters won   3 of 3 asked"));
  EXPECT_THAT(run.out, testing::HasSubstr("away from the app at 5.0 s for 120.0 s\n"));
  // The trace is written by the game's loop: nothing between the leave and the return.
  std::ifstream in(trace);
  // Each line's device and game time: the first line after the leave comes after the return, and the
  // game's clock lost the whole absence (120 s of device time, no game time).
  std::vector<std::pair<double, double>> times;
  const std::regex at("\"t\":([0-9.]+),\"g\":([0-9.]+)");
  for (std::string line; std::getline(in, line);)
    if (std::smatch m; std::regex_search(line, m, at)) times.emplace_back(std::stod(m[1]), std::stod(m[2]));
  const auto after = std::find_if(times.begin(), times.end(), [](const auto& t) { return t.first > 5.05; });
  ASSERT_NE(after, times.end());
  EXPECT_GE(after->first, 125);
  EXPECT_NEAR(after->first - after->second, 120, 0.1);
  // The absence is the first leave of the run: the lines between it and the return are the SDK's
  // answer to the return only.
  const auto leave = run.err.find("Quintara: The App is in Bckground");
  ASSERT_NE(leave, std::string::npos) << run.err;
  const auto back = run.err.find("Quintara: The App is No Longer in Bckground", leave);
  ASSERT_NE(back, std::string::npos);
  EXPECT_EQ(run.err.find("Quintara", leave + 10), back);
}

// AdMob's events wait, as MAX's do, while its ad covers the app: in a whole default run no SDK line
// comes between a leave and its return, and the AdMob video's events come after the return, in
// the order they were raised.
TEST_F(PlayLaunch, NoSdkHandlerRunsWhileAnAdCoversTheApp) {
  auto run = Howl("play --fresh --log sdk" + Store());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  std::istringstream lines(run.err);
  int covers = 0;
  bool covered = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Quintara: The App is in Bckground") != std::string::npos) {
      covered = true;
      ++covers;
    } else if (line.find("Quintara: The App is No Longer in Bckground") != std::string::npos) {
      covered = false;
    } else if (covered) {
      EXPECT_EQ(line.find("Quintara"), std::string::npos) << line;
    }
  }
  EXPECT_GT(covers, 3);
  const auto opening = run.err.find("Quintara: HandleRewardedAdOpening");
  ASSERT_NE(opening, std::string::npos) << "the AdMob fall-back video";
  const auto paid = run.err.find("Quintara: Admob Ad Paid.", opening);
  EXPECT_NE(paid, std::string::npos);
  EXPECT_NE(run.err.find("Quintara: HandleRewardedVideoAdClosed", paid), std::string::npos);
  // The video's opening is heard after the app is back from the video.
  EXPECT_GT(run.err.rfind("Quintara: The App is No Longer in Bckground", opening),
            run.err.rfind("Quintara: The App is in Bckground", opening));
}

TEST_F(PlayLaunch, TheLaunchOptionsAreCheckedBeforeTheRun) {
  EXPECT_EQ(Howl("play --network-drop 5" + Store()).exitCode, 2);
  EXPECT_EQ(Howl("play --background 3:0" + Store()).exitCode, 2);
  auto profile = Write("profile.json", R"({"seed": "not a number"})");
  EXPECT_EQ(Howl("play --sim-profile '" + profile.string() + "'" + Store()).exitCode, 2);
  auto remote = Write("remote.json", "[1, 2]");
  auto bad = Howl("play --remote '" + remote.string() + "'" + Store());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--remote"), std::string::npos) << bad.err;
}

// A remote document with the no-internet check on: the connection drops, the dialog slows the
// game, and once the connection is back the player's Retry lifts it; the app also leaves the
// foreground for a while.
TEST_F(PlayLaunch, NetworkDropAndBackgroundAreLivedThroughByTheSdk) {
  auto remote =
      Write("remote.json",
            R"({"AdsConfig": {"Default": {"Inter": {"Enabled": true, "Network": 1}, "RV": {"Enabled": true,)"
            R"( "Network": 1}}, "Configs": {"Config": {"SDKEnableNoInternetCheck": true}}}})");
  auto run = Howl(
      "play --fresh --chapters 1-3 --open-world 0 --network-drop 14:10 --background 30:5 --log sdk "
      "--remote '" +
      remote.string() + "'" + Store());
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const auto dialog = run.err.find("Quintara: Showing Internet Dialog.");
  ASSERT_NE(dialog, std::string::npos) << run.err;
  // Retry with the connection back runs remote configuration again.
  EXPECT_NE(run.err.find("FirebaseFetchData RM :Complete", dialog), std::string::npos);
  EXPECT_NE(run.err.find("Quintara: The App is No Longer in Bckground"), std::string::npos);
  EXPECT_NE(run.out.find("chapters won   3 of 3 asked"), std::string::npos) << run.out;
}

}  // namespace
