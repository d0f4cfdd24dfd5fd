#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "HowlProcess.h"
#include "quintara/utils/ShippedResources.h"

namespace {

using testing::HasSubstr;
using testing_support::HowlProcessTest;
using testing_support::HowlRun;

class PlayRuns : public HowlProcessTest {
 protected:
  std::string Store() const { return " --data-dir '" + dir_.string() + "'"; }
  HowlRun Play(const std::string& args) {
    return Howl("play --chapters 1-1 --open-world 0" + Store() + " " + args);
  }
  nlohmann::json Events(const std::string& args) {
    return nlohmann::json::parse(Howl("events --json" + Store() + " " + args).out);
  }
};

// A second run 26 hours after the first is the install's second day: the SDK counts one day of
// play, sends the time-of-day event of the new hour, and its events are told apart from the first's.
TEST_F(PlayRuns, AfterTwentySixHoursIsDayTwo) {
  auto first = Play("--fresh");
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  EXPECT_THAT(first.out,
              HasSubstr("run 1 of install 1 (new install), session 1, clock from 2026-01-01T09:00:00Z"));
  auto second = Play("--after 26h --log sdk");
  ASSERT_EQ(second.exitCode, 0) << second.out;
  EXPECT_THAT(second.out, HasSubstr("run 2 of install 1, session 2, clock from 2026-01-02T11:"));
  EXPECT_THAT(second.out, HasSubstr("26h after run 1 ended"));
  EXPECT_THAT(second.err, HasSubstr("Quintara: User Play Day is 1"));

  auto dayOne = Events("--run 1 --name TimeOfTheDay_*");
  auto dayTwo = Events("--run last --name TimeOfTheDay_*");
  ASSERT_EQ(dayOne.size(), 1u);
  ASSERT_EQ(dayTwo.size(), 1u);
  EXPECT_EQ(dayOne[0]["name"], "TimeOfTheDay_GameStart_07_10_AM");  // 09:00
  EXPECT_EQ(dayTwo[0]["name"], "TimeOfTheDay_GameStart_10_01_PM");  // 11:00 the next day
  EXPECT_EQ(dayTwo[0]["session"], 2);
  for (const auto& e : Events("--run 2")) EXPECT_GE(e["at"].get<std::string>(), "2026-01-02T11:00") << e;
}

// --fresh is a new install: the old one's events stay under its id, the new one starts on the
// clock's first day and is what the reading commands show by default.
TEST_F(PlayRuns, FreshStartsANewInstallAndKeepsTheOldOnesHistory) {
  ASSERT_EQ(Play("--fresh").exitCode, 0);
  ASSERT_EQ(Play("").exitCode, 0);
  auto fresh = Play("--fresh");
  ASSERT_EQ(fresh.exitCode, 0) << fresh.out;
  EXPECT_THAT(fresh.out,
              HasSubstr("run 3 of install 2 (new install), session 1, clock from 2026-01-01T09:00:00Z"));
  std::set<int> installs, allInstalls;
  for (const auto& e : Events("")) installs.insert(e["install"].get<int>());
  for (const auto& e : Events("--all")) allInstalls.insert(e["install"].get<int>());
  EXPECT_THAT(installs, testing::ElementsAre(2));
  EXPECT_THAT(allInstalls, testing::ElementsAre(1, 2));
  EXPECT_FALSE(Events("--all --run 2").empty());
}

TEST_F(PlayRuns, AtSetsTheClockAndMayNotGoBackBeforeThePreviousRun) {
  auto run = Play("--fresh --at 2026-03-10T22:30:00+01:00");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("clock from 2026-03-10T21:30:00Z"));
  auto back = Play("--at 2026-03-10T21:00:00Z");
  EXPECT_EQ(back.exitCode, 2);
  EXPECT_THAT(back.err, HasSubstr("is before run 1 of this install ended"));
  auto noPrevious = Howl("play --fresh --after 3d" + Store());
  EXPECT_EQ(noPrevious.exitCode, 0) << "a new install counts from the device's last run";
  EXPECT_THAT(noPrevious.out, HasSubstr("72h after run 1 ended"));
}

// Every option error is one line "howl play: ..." with exit code 2, and nothing runs.
TEST_F(PlayRuns, OptionErrorsAreOneLineWithExitCodeTwo) {
  ASSERT_EQ(Play("--fresh").exitCode, 0);
  auto remote = Write("remote.json", "[1, 2]");
  auto profile = Write("profile.json", R"({"seed": "not a number"})");
  for (const std::string& args : std::vector<std::string>{
           "--frame-rate 0", "--bogus", "--seed x", "--chapters 0-3", "--after 3 --at 2026-01-05",
           "--after 3", "--after 2x", "--at tomorrow", "--at 2026-02-30", "--rewarded maybe", "--lose 1",
           "--chapters 2-3 --lose 5", "--chapters 4-5", "--ads-config /nonexistent.json", "--log loud",
           "--network-drop 5", "--background 3:0", "--fresh --remote '" + remote.string() + "'",
           "--fresh --sim-profile '" + profile.string() + "'"}) {
    auto r = Howl("play" + Store() + " " + args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_THAT(r.err, testing::StartsWith("howl play: ")) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_EQ(Events("--all").back()["run"], 1) << "no refused command recorded a run";
  EXPECT_EQ(Howl("prefs get SelectedLevel" + Store()).out, "2\n") << "nor wiped the progress";
}

// The README's own example: three chapters on a new install cannot reach the open world.
TEST_F(PlayRuns, AnOpenWorldThatStaysLockedIsSkippedWithANote) {
  auto r = Howl("play --fresh --chapters 1-3" + Store());
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("howl play: note: the open world opens with chapter 6"));
  EXPECT_THAT(r.out, HasSubstr("chapters won   3 of 3 asked"));
}

// A document the SDK refuses still plays, as the SDK does, after one warning with its first error;
// remote keys nothing reads get one warning each, the parameters' keys of a template.
TEST_F(PlayRuns, FilesTheSdkWouldRefuseOrIgnoreAreWarnedAbout) {
  auto config = Write("ads.json", "{\"Default\": {\"Inter\": {\"Enabled\": \"yes\"}}}");
  auto remote = Write("remote.json", R"({"interAdDelay_Wolf": 5, "AdDelays": 3, "LTVjson": "{}"})");
  auto r = Play("--fresh --ads-config '" + config.string() + "' --remote '" + remote.string() + "'");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_THAT(r.err,
              HasSubstr("howl play: warning: --ads-config " + config.string() +
                        ":1: Default.Inter.Enabled: expected true or false, got string; the SDK refuses "
                        "it and plays without an ad configuration (no ads)"));
  EXPECT_THAT(r.err, HasSubstr("\"AdDelays\" is not a key the SDK or the game reads"));
  EXPECT_THAT(r.err, HasSubstr("\"LTVjson\" is not a key"));
  EXPECT_THAT(r.err, testing::Not(HasSubstr("interAdDelay_Wolf")));
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 3) << r.err;
  EXPECT_THAT(r.out, HasSubstr("by network     none shown"));

  // Of a template, the keys warned about are its parameters', not its structure's.
  auto templ = Write("template.json", R"({"conditions": [], "version": {"versionNumber": "3"}, "etag": "e",
      "parameters": {"interAdDelay_Wolf": {"defaultValue": {"value": "5"}}, "Unread": {}},
      "parameterGroups": {"g": {"parameters": {"AlsoUnread": {}}}}})");
  auto t = Play("--fresh --remote '" + templ.string() + "'");
  EXPECT_EQ(t.exitCode, 0) << t.err;
  EXPECT_THAT(t.err, HasSubstr("\"Unread\" is not a key the SDK or the game reads"));
  EXPECT_THAT(t.err, HasSubstr("\"AlsoUnread\" is not a key"));
  EXPECT_EQ(std::count(t.err.begin(), t.err.end(), '\n'), 2) << t.err;

  auto file = Write("AdsConfig.json", std::string(*quintara::ShippedResource("AdsConfig")));
  auto shipped = Play("--ads-config '" + file.string() + "'");
  EXPECT_EQ(shipped.err, "");
}

// A profile without a seed takes --seed; one with its own seed keeps it.
TEST_F(PlayRuns, SeedSeedsTheNetworksOfAProfileWithoutItsOwnSeed) {
  auto revenue = [&](const std::string& profile, int seed) {
    auto file = Write("profile.json", profile);
    auto r = Howl("play --open-world 0" + Store() + " --fresh --chapters 1-2 --sim-profile '" +
                  file.string() + "' --seed " + std::to_string(seed));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    auto at = r.out.find("    all ");  // the ads table's total row, with its revenue
    return at == std::string::npos ? std::string() : r.out.substr(at, r.out.find('\n', at) - at);
  };
  const std::string unseeded = R"({"max": {"rewarded": {"ecpm": 12}}})";
  const std::string seeded = R"({"seed": 5, "max": {"rewarded": {"ecpm": 12}}})";
  EXPECT_NE(revenue(unseeded, 1), revenue(unseeded, 2));
  EXPECT_EQ(revenue(seeded, 1), revenue(seeded, 2));
}

}  // namespace
