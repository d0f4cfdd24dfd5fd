#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/HowlProcess.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class FleetCommand : public testing_support::HowlProcessTest {};

// A population document with errors is reported like an ad configuration: each finding with its
// path and line, exit 1, and no fleet run; a file that cannot be read is exit 2.
TEST_F(FleetCommand, ABrokenPopulationGivesItsFindingsAndExitOne) {
  auto file = Write("population.json", "{\n  \"retention\": {\"d7\": 2},\n  \"sesions\": {}\n}\n");
  auto r = Howl("fleet --players 2 --days 1 --quiet --population '" + file.string() + "'");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr(file.string() + ":2: error: retention.d7: 2 is outside 0 to 1"));
  EXPECT_THAT(r.err,
              HasSubstr(file.string() + ":3: warning: sesions: unknown key ignored; did you mean sessions?"));
  EXPECT_EQ(r.out, "");
  auto missing =
      Howl("fleet --players 2 --days 1 --quiet --population '" + (dir_ / "none.json").string() + "'");
  EXPECT_EQ(missing.exitCode, 2);
}

// A small fleet writes its JSON whole and prints n/a for cohort days past the run's end.
TEST_F(FleetCommand, ASmallFleetOnTwoWorkerThreadsWritesItsFiguresAndSaysWhatIsNotAvailable) {
  const auto json = dir_ / "fleet.json";
  auto r = Howl("fleet --players 3 --days 2 --quiet --workers 2" + SmallFleet() + " --json '" +
                json.string() + "' --csv '" + (dir_ / "csv").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("D7"));
  EXPECT_THAT(r.out, HasSubstr("n/a"));
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str());
  EXPECT_EQ(doc["installs"], 3);
  EXPECT_TRUE(doc["cohort_days"][7]["retention"].is_null());
  EXPECT_EQ(doc["experience"]["rewards_lost"], 0);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "csv" / "cohort_days.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fleet.json.partial"));
}

// The work a fleet played: active player-days (the calendar days' DAU summed) and sessions in the
// first line and the JSON; its CPU time on the standard error only, and not when quiet.
TEST_F(FleetCommand, AFleetSaysTheWorkItPlayedAndItsCpuTimeApartFromItsResults) {
  const auto json = dir_ / "fleet.json";
  const std::string fleet = "fleet --players 4 --days 3 --seed 2 --workers 2" + SmallFleet();
  const auto r = Howl(fleet + " --json '" + json.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(json);
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str());
  int dau = 0, sessions = 0;
  for (const auto& day : doc["calendar_days"]) {
    dau += day["dau"].get<int>();
    sessions += day["sessions"].get<int>();
  }
  EXPECT_GT(dau, 4);  // everyone on day 0, and some come back
  EXPECT_EQ(doc["active_player_days"], dau);
  EXPECT_EQ(doc["sessions"], sessions);
  EXPECT_EQ(doc["sessions"], doc["experience"]["sessions"]);
  const std::string work =
      std::to_string(dau) + " active player-days, " + std::to_string(sessions) + " sessions";
  EXPECT_THAT(r.out.substr(0, r.out.find('\n')), HasSubstr("; " + work));
  EXPECT_THAT(r.out, Not(HasSubstr("CPU")));
  EXPECT_THAT(r.err,
              testing::ContainsRegex("howl fleet: " + work +
                                     " in [0-9]+\\.[0-9] CPU-seconds, [0-9]+\\.[0-9]{4} CPU-s per active "
                                     "player-day\n$"));
  EXPECT_THAT(text.str(), Not(HasSubstr("cpu")));
  const auto quiet = Howl(fleet + " --quiet");
  EXPECT_EQ(quiet.out, r.out);
  EXPECT_EQ(quiet.err, "");
}

}  // namespace
