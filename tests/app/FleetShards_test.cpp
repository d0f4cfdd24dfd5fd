#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/HowlProcess.h"
#include "quintara/utils/ShippedResources.h"

namespace {

using testing::HasSubstr;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FleetShards : public testing_support::HowlProcessTest {
 protected:
  void SetUp() override {
    HowlProcessTest::SetUp();
    fleet_ = "fleet --players 7 --days 2 --seed 3 --installs-over 1 --quiet --workers 2" + SmallFleet();
  }
  std::string fleet_;
  // The path of `name` in the test's folder, quoted for the shell.
  std::string Path(const std::string& name) {
    std::string quoted = "'";
    quoted += (dir_ / name).string();
    quoted += '\'';
    return quoted;
  }
};

// Three shards played one by one and merged (named in any order) give the JSON and the terminal
// text of the one run, byte for byte.
TEST_F(FleetShards, ShardsOnWorkerThreadsMergedGiveTheBytesAndTheTextOfOneRun) {
  const auto one = Howl(fleet_ + " --json " + Path("one.json"));
  ASSERT_EQ(one.exitCode, 0) << one.err;
  for (int i = 1; i <= 3; ++i) {
    const auto shard = Howl(fleet_ + " --shard " + std::to_string(i) + "/3 --out " +
                            Path("part-" + std::to_string(i) + ".json"));
    ASSERT_EQ(shard.exitCode, 0) << shard.err;
    EXPECT_THAT(shard.out, HasSubstr("shard " + std::to_string(i) + " of 3"));
  }
  const auto merged = Howl("fleet merge " + Path("part-3.json") + " " + Path("part-1.json") + " " +
                           Path("part-2.json") + " --json " + Path("merged.json"));
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_EQ(merged.out, one.out);
  EXPECT_EQ(Slurp(dir_ / "merged.json"), Slurp(dir_ / "one.json"));
  EXPECT_THAT(Slurp(dir_ / "part-1.json"), HasSubstr("\"commit\":\""));
}

// An A/B comparison spreads over shards like one fleet: every arm's rows of a block travel in its
// part, and the merge prints the comparison the one run prints.
TEST_F(FleetShards, ArmsOnWorkerThreadsOverShardsMergeIntoTheComparisonOfOneRun) {
  const std::string document(quintara::ShippedResource("AdsConfig").value());
  std::string timer = document;
  const auto at = timer.find("\"SDK_adTimerInter\": 30");
  ASSERT_NE(at, std::string::npos);
  timer.replace(at, 22, "\"SDK_adTimerInter\": 60");
  Write("shipped.json", document);
  Write("timer60.json", timer);
  const std::string arms =
      fleet_ + " --arm shipped=ads=" + Path("shipped.json") + " timer60=ads=" + Path("timer60.json");
  const auto one = Howl(arms + " --json " + Path("one.json"));
  ASSERT_EQ(one.exitCode, 0) << one.err;
  for (int i = 1; i <= 2; ++i)
    ASSERT_EQ(Howl(arms + " --shard " + std::to_string(i) + "/2 --out " +
                   Path("arm-" + std::to_string(i) + ".json"))
                  .exitCode,
              0);
  const auto merged =
      Howl("fleet merge " + Path("arm-2.json") + " " + Path("arm-1.json") + " --json " + Path("merged.json"));
  ASSERT_EQ(merged.exitCode, 0) << merged.err;
  EXPECT_THAT(one.out, HasSubstr("timer60 against shipped"));
  EXPECT_EQ(merged.out, one.out);
  EXPECT_EQ(Slurp(dir_ / "merged.json"), Slurp(dir_ / "one.json"));
}

// What does not make a whole fleet is refused in one line with exit 2, and nothing is written.
TEST_F(FleetShards, WhatDoesNotMakeAWholeFleetIsRefusedInOneLineWithExitTwo) {
  for (int i : {1, 3})
    ASSERT_EQ(Howl(fleet_ + " --shard " + std::to_string(i) + "/3 --out " +
                   Path("part-" + std::to_string(i) + ".json"))
                  .exitCode,
              0);
  ASSERT_EQ(Howl(fleet_ + " --frame-rate 20 --shard 2/3 --out " + Path("other.json")).exitCode, 0);
  std::filesystem::copy(dir_ / "part-1.json", dir_ / "again.json");
  const std::pair<std::string, std::string> cases[] = {
      {"fleet merge " + Path("part-1.json") + " " + Path("part-3.json"), "shard 2 of 3 is missing"},
      {"fleet merge " + Path("part-1.json") + " " + Path("again.json") + " " + Path("part-3.json"),
       "shard 1 of 3 is given twice"},
      {"fleet merge " + Path("part-1.json") + " " + Path("other.json") + " " + Path("part-3.json"),
       "is of another run than " + (dir_ / "part-1.json").string() + ": --frame-rate 20, not 30"},
      {"fleet merge " + Path("none.json"), "cannot read the part file"},
      {"fleet merge " + Path("stderr.txt"), "not a part of a fleet"},
      {fleet_ + " --shard 4/3 --out " + Path("x.json"), "--shard 4/3: the shard must be from 1 to 3"},
      {fleet_ + " --shard 1/3", "--shard I/N writes its part to --out FILE"},
      {fleet_ + " --shard 1/3 --out " + Path("x.json") + " --json " + Path("x2.json"),
       "--json, --csv and --report go to howl fleet merge"},
  };
  for (const auto& [args, error] : cases) {
    SCOPED_TRACE(args);
    const bool merge = args.rfind("fleet merge", 0) == 0;  // merges would write their figures here
    const auto r = Howl(args + (merge ? " --json " + Path("merged.json") : ""));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_THAT(r.err, HasSubstr(error));
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "merged.json"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "x.json"));
  }
}

// mpirun with three ranks: the same bytes as one process; a rank that fails fails the run, names
// itself, and no output is written. Needs a build with MPI and mpirun on the PATH.
class FleetMpi : public FleetShards {
 protected:
  void SetUp() override {
    FleetShards::SetUp();
#ifndef HOWL_MPI
    GTEST_SKIP() << "this build has no MPI";
#endif
    if (std::system("command -v mpirun >/dev/null 2>&1") != 0) GTEST_SKIP() << "mpirun is not on the PATH";
  }
  testing_support::HowlRun MpiRun(const std::string& args) {
    std::string command = "mpirun --allow-run-as-root --oversubscribe -np 3 '";
    command += std::getenv("HOWL_BIN");
    command += "' " + args + " 2>" + Path("stderr.txt");
    testing_support::HowlRun r;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer{};
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) r.out.append(buffer.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Slurp(dir_ / "stderr.txt");
    return r;
  }
};

TEST_F(FleetMpi, ThreeRanksGiveTheBytesOfOneProcess) {
  const auto one = Howl(fleet_ + " --json " + Path("one.json"));
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const auto ranks = MpiRun(fleet_ + " --json " + Path("ranks.json"));
  ASSERT_EQ(ranks.exitCode, 0) << ranks.err;
  EXPECT_EQ(ranks.out, one.out);
  EXPECT_EQ(Slurp(dir_ / "ranks.json"), Slurp(dir_ / "one.json"));
}

TEST_F(FleetMpi, ARankThatFailsFailsTheRunAndNoOutputIsWritten) {
  // Player 6's store cannot be kept: a file stands where its folder would go. Player 6 is rank 2's.
  std::filesystem::create_directories(dir_ / "stores");
  std::ofstream(dir_ / "stores" / "player-6") << "in the way";
  const auto r = MpiRun(fleet_ + " --keep-stores " + Path("stores") + " --json " + Path("ranks.json"));
  EXPECT_NE(r.exitCode, 0);
  EXPECT_THAT(r.err, HasSubstr("howl fleet: rank 2 of 3 failed: cannot create the data folder"));
  EXPECT_THAT(r.err, HasSubstr("1 of 3 ranks failed; no output written"));
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ranks.json"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "stores" / "player-0"));
}

}  // namespace
