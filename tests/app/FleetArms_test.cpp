#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HowlProcess.h"

namespace {

using testing::HasSubstr;

class FleetArms : public testing_support::HowlProcessTest {
 protected:
  std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(FleetArms, BadArmsGiveOneLineAndExitTwo) {
  const std::pair<std::string, std::string> cases[] = {
      {"--arm a", "--arm: 1 arm given; a comparison needs two or more"},
      {"--arm a a=ads=x.json", "--arm: two arms are named a"},
      {"--arm a 'b c'", "--arm b c: the name may hold only letters"},
      {"--arm a b=fonts=x", "--arm b=fonts=x: unknown part 'fonts'"},
      {"--arm a b=ads=" + (dir_ / "absent.json").string(), "--arm b ads: cannot read"},
      {"--arm a b --detail", "--arm compares whole fleets"},
  };
  for (const auto& [args, message] : cases) {
    const auto r = Howl("fleet --players 2 --days 1 --quiet " + args);
    EXPECT_EQ(r.exitCode, 2) << args;
    EXPECT_EQ(r.err.rfind("howl fleet: ", 0), 0u) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_THAT(r.err, HasSubstr(message)) << args;
    EXPECT_EQ(r.out, "") << args;
  }
}

// A fleet, like a single play, warns of an ad configuration the SDK refuses: once for each option
// that names one, the fleet's own for the arms that share it.
TEST_F(FleetArms, AnAdConfigurationTheSdkRefusesIsWarnedOfOnceForEachArm) {
  const std::string broken = testing_support::Quoted(Write("broken.json", "{\"Default\": ["));
  const std::string base = "fleet --players 2 --days 1 --quiet --ads-config " + broken;
  const struct {
    std::string args;
    std::vector<std::string> named;
  } cases[] = {
      {"", {"--ads-config"}},
      {" --arm a b c=ads=" + broken, {"--ads-config", "--arm c ads"}},
  };
  for (const auto& c : cases) {
    const auto r = Howl(base + c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(c.named.size())) << r.err;
    for (const std::string& option : c.named)
      EXPECT_THAT(r.err, HasSubstr("howl fleet: warning: " + option + " " +
                                   broken.substr(1, broken.size() - 2) + ":1: not JSON"))
          << c.args;
  }
}

TEST_F(FleetArms, TwoArmsWriteTheirComparisonTheSameForAnyNumberOfWorkers) {
  const std::string base = "fleet --players 3 --days 1 --quiet" + SmallFleet() + " --arm shipped same ";
  const auto one = Howl(base + "--workers 1 --json '" + (dir_ / "one.json").string() + "' --csv '" +
                        (dir_ / "csv").string() + "'");
  ASSERT_EQ(one.exitCode, 0) << one.err;
  const auto four = Howl(base + "--workers 4 --json '" + (dir_ / "four.json").string() + "'");
  ASSERT_EQ(four.exitCode, 0) << four.err;
  EXPECT_EQ(Read(dir_ / "one.json"), Read(dir_ / "four.json"));
  EXPECT_EQ(one.out, four.out);
  EXPECT_THAT(one.out, HasSubstr("same against shipped, 3 players"));
  EXPECT_THAT(one.out, HasSubstr("same against shipped: +0.00% ARPDAU"));

  const auto j = nlohmann::json::parse(Read(dir_ / "one.json"));
  EXPECT_EQ(j["control"], "shipped");
  ASSERT_EQ(j["arms"].size(), 2u);
  EXPECT_FALSE(j["arms"][0].contains("against_control"));
  EXPECT_EQ(j["arms"][1]["against_control"]["interstitials_per_session"]["difference"]["value"], 0.0);
  EXPECT_EQ(j["arms"][0]["figures"]["installs"], 3);
  EXPECT_EQ(j["arms"][0]["figures"], j["arms"][1]["figures"]);

  const std::string csv = Read(dir_ / "csv" / "arms.csv");
  EXPECT_THAT(csv, HasSubstr("arm,control,figure,unit,control_value"));
  EXPECT_THAT(csv, HasSubstr("\nsame,shipped,interstitials_per_session,count,"));
  EXPECT_THAT(csv, HasSubstr(",the sum of calendar DAU\n"));
  EXPECT_EQ(j["arms"][1]["against_control"]["arpdau"]["denominator"], "the sum of calendar DAU");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "csv" / "same" / "experience.csv"));
}

TEST_F(FleetArms, EachArmNamesItsWholeConfigurationWithDigestsInTheHeaderTheJsonAndTheReport) {
  const std::filesystem::path ads = Write("no-ads.json", "{}");
  const std::string files =
      " --json '" + (dir_ / "arms.json").string() + "' --report '" + (dir_ / "arms.html").string() + "'";
  const auto r = Howl("fleet --players 2 --days 1 --quiet --arm a b=ads=" + ads.string() + files);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto j = nlohmann::json::parse(Read(dir_ / "arms.json"));
  const nlohmann::json& own = j["arms"][1]["figures"]["settings"]["configuration"];
  EXPECT_EQ(own["ads"]["file"], ads.string());
  const std::string digest = own["ads"]["digest"].get<std::string>();
  EXPECT_EQ(digest.rfind("fnv1a64:", 0), 0u) << digest;
  EXPECT_TRUE(own["profile"]["file"].is_null());
  EXPECT_TRUE(j["arms"][0]["configuration"]["ads"]["file"].is_null());
  EXPECT_THAT(r.out,
              HasSubstr("a (control): ads=embedded, remote=none, profile=embedded, population=embedded;"));
  EXPECT_THAT(r.out, HasSubstr("b: ads=" + ads.string() + " (" + digest + "), remote=none,"));
  EXPECT_NE(Read(dir_ / "arms.html").find("ads=" + ads.string() + " (" + digest + ")"), std::string::npos);
}

}  // namespace
