#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/HowlProcess.h"

namespace {

using testing::HasSubstr;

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

// Players who never have a connection see no ad filled and earn nothing.
TEST_F(FleetCommand, AFleetAlwaysOfflineEarnsNothing) {
  auto file = Write("population.json", R"({"connection": {"offline_share": 1}})");
  auto r = Howl("fleet --players 3 --days 2 --quiet --workers 1 --population '" + file.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("3 installs over 2 days, seed 1: revenue $0.00\n"));
  EXPECT_THAT(r.out, HasSubstr("full-screen ads per session   0.00"));
}

// A small fleet writes its JSON whole and prints n/a for cohort days past the run's end.
TEST_F(FleetCommand, ASmallFleetOnTwoWorkerThreadsWritesItsFiguresAndSaysWhatIsNotAvailable) {
  const auto json = dir_ / "fleet.json";
  auto r = Howl("fleet --players 3 --days 2 --quiet --workers 2 --json '" + json.string() + "' --csv '" +
                (dir_ / "csv").string() + "'");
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

}  // namespace
