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

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Kept stores are data folders: each written whole by the folder's one writer, and those of an
// earlier fleet replaced only when asked.
TEST_F(FleetCommand, KeptStoresAreWrittenWholeAndNeverReplacedUnlessAsked) {
  const auto stores = dir_ / "stores";
  const std::string fleet =
      "fleet --players 2 --days 1 --quiet --workers 1 --keep-stores '" + stores.string() + "'";
  ASSERT_EQ(Howl(fleet).exitCode, 0);
  const auto first = stores / "player-0" / "prefs.sqlite";
  const std::string kept = Bytes(first);
  ASSERT_FALSE(kept.empty());
  EXPECT_FALSE(std::filesystem::exists(first.string() + ".partial"));
  auto list = Howl("prefs list --data-dir '" + first.parent_path().string() + "'");
  EXPECT_EQ(list.exitCode, 0) << list.err;
  EXPECT_THAT(list.out, HasSubstr("TotalCoins\tint\t"));

  auto r = Howl(fleet);  // the stores are there
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_THAT(r.err, HasSubstr("already holds players' stores"));
  EXPECT_THAT(r.err, HasSubstr("--overwrite"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Bytes(first), kept);

  // A log left by a game killed on that folder is not read into the new store.
  std::ofstream(first.string() + "-wal", std::ios::binary) << std::string(4096, 'w');
  r = Howl(fleet + " --overwrite");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(std::filesystem::exists(first.string() + "-wal"));
  EXPECT_EQ(Howl("prefs list --data-dir '" + first.parent_path().string() + "'").out, list.out);

  // A folder whose lock another process holds is not written.
  const auto lock = stores / "player-1" / "howl.lock";
  std::filesystem::remove(lock);
  std::filesystem::create_directory(lock);  // a lock that cannot be taken
  const std::string before = Bytes(stores / "player-1" / "prefs.sqlite");
  r = Howl(fleet + " --overwrite");
  EXPECT_NE(r.exitCode, 0);
  EXPECT_THAT(r.err, HasSubstr("howl.lock"));
  EXPECT_EQ(Bytes(stores / "player-1" / "prefs.sqlite"), before);
}

}  // namespace
