#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/HowlProcess.h"

namespace {

using testing::HasSubstr;

class FleetVariants : public testing_support::HowlProcessTest {
 protected:
  nlohmann::json ReadJson(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return nlohmann::json::parse(in);
  }
};

// Spain is the default population's tier2; "half" holds for about half the ids.
constexpr const char* kTemplate = R"({
  "conditions": [{"name": "Spain", "expression": "device.country in ['es']"},
                 {"name": "half", "expression": "percent <= 50"}],
  "parameters": {
    "interAdDelay_Wolf": {"defaultValue": {"value": "30"},
                          "conditionalValues": {"half": {"value": "45"}, "Spain": {"value": "60"}}},
    "Var1": {"conditionalValues": {"half": {"value": "x"}}}
  }
})";

TEST_F(FleetVariants, EachPlayersVariantIsWhatRemoteEvaluateSaysForItsId) {
  const auto remote = Write("template.json", kTemplate);
  const auto r =
      Howl("fleet --players 8 --days 1 --seed 2 --quiet" + SmallFleet() + " --remote '" + remote.string() +
           "' --json '" + (dir_ / "fleet.json").string() + "' --csv '" + (dir_ / "csv").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = ReadJson(dir_ / "fleet.json");
  ASSERT_EQ(j["players"].size(), 8u);
  const std::map<std::string, std::string> country{{"tier1", "US"}, {"tier2", "ES"}, {"tier3", "IN"}};
  std::map<std::string, int> counted;
  for (const nlohmann::json& p : j["players"]) {
    const auto e = Howl("remote evaluate '" + remote.string() + "' --json --id " +
                        p["randomization_id"].get<std::string>() + " --country " +
                        country.at(p["tier"].get<std::string>()));
    ASSERT_EQ(e.exitCode, 0) << e.err;
    // The conditions that decided a fetched value, in the template's order.
    const nlohmann::json evaluated = nlohmann::json::parse(e.out);
    std::string variant;
    for (const nlohmann::json& c : evaluated["conditions"]) {
      bool decided = false;
      for (const nlohmann::json& f : evaluated["parameters"])
        decided = decided || (f["source"] == "condition" && f["condition"] == c["name"]);
      if (decided) variant += (variant.empty() ? "" : " + ") + c["name"].get<std::string>();
    }
    EXPECT_EQ(p["variant"], variant.empty() ? "default" : variant) << p.dump();
    ++counted[p["variant"]];
  }
  // The variants section counts the same players, the reference first.
  const nlohmann::json& variants = j["variants"];
  EXPECT_EQ(variants["pairing"], "unpaired");
  int players = 0;
  for (const nlohmann::json& v : variants["arms"]) {
    EXPECT_EQ(v["players"], counted[v["name"]]) << v["name"];
    EXPECT_EQ(v["figures"]["installs"], v["players"]) << v["name"];
    players += v["players"].get<int>();
  }
  EXPECT_EQ(players, 8);
  EXPECT_EQ(j["installs"], 8);  // the whole fleet's figures stay
  // At this seed, every pair of the two conditions is among the eight players.
  ASSERT_EQ(variants["arms"].size(), 4u);
  EXPECT_THAT(r.out, HasSubstr("in 4 variants of the template"));
  EXPECT_THAT(r.out, HasSubstr("Spain + half against default: "));
  EXPECT_THAT(r.out, HasSubstr("(no intervals: fewer than 30 players)"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "csv" / "variants.csv"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "csv" / "experience.csv"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "csv" / "variants" / "default" / "experience.csv"));
}

TEST_F(FleetVariants, AFleetWithoutATemplateListsItsPlayersAndNoVariants) {
  const auto r = Howl("fleet --players 3 --days 1 --quiet --seed 4" + SmallFleet() + " --json '" +
                      (dir_ / "fleet.json").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = ReadJson(dir_ / "fleet.json");
  EXPECT_FALSE(j.contains("variants"));
  ASSERT_EQ(j["players"].size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(j["players"][i]["index"], i);
    EXPECT_EQ(j["players"][i]["randomization_id"].get<std::string>().size(), 22u);
    EXPECT_FALSE(j["players"][i].contains("variant"));
  }
  EXPECT_NE(j["players"][0]["randomization_id"], j["players"][1]["randomization_id"]);
}

}  // namespace
