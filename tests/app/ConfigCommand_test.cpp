#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/HowlProcess.h"
#include "quintara/utils/ShippedResources.h"

namespace {

using testing::HasSubstr;

class ConfigCommand : public testing_support::HowlProcessTest {
 protected:
  std::string Quoted(const std::filesystem::path& p) {
    const std::string text = p.string();
    return "'" + text + "'";
  }
};

const char* kTypo = R"({
  "Default": {
    "Inter": {"Enabeld": true, "Network": 1, "StartFromSession": 1}
  },
  "BannerAds": {}, "OpenAds": {}, "RVInters": {},
  "Configs": {"Config": {"SDK_adTimerInter": -30}}
})";

TEST_F(ConfigCommand, CheckPassesTheShippedDocumentAndPointsAtFindings) {
  auto shipped = Write("AdsConfig.json", std::string(*quintara::ShippedResource("AdsConfig")));
  auto clean = Howl("config check " + Quoted(shipped));
  EXPECT_EQ(clean.exitCode, 0) << clean.out;
  EXPECT_THAT(clean.out, HasSubstr("0 errors, 0 warnings"));

  auto file = Write("typo.json", kTypo);
  auto r = Howl("config check " + Quoted(file));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out,
              HasSubstr(file.string() +
                        ":3: warning: Default.Inter.Enabeld: unknown key ignored; did you mean Enabled?\n"));
  EXPECT_THAT(r.out,
              HasSubstr(file.string() + ":6: error: Configs.Config.SDK_adTimerInter: negative time -30 s\n"));

  auto json = nlohmann::json::parse(Howl("config check --json " + Quoted(file)).out);
  EXPECT_TRUE(json["accepted"]);
  bool found = false;
  for (const auto& f : json["findings"])
    if (f["path"] == "Default.Inter.Enabeld") {
      found = true;
      EXPECT_EQ(f["line"], 3);
      EXPECT_EQ(f["severity"], "warning");
      EXPECT_EQ(f["kind"], "unknown-key");
      EXPECT_EQ(f["suggestion"], "Enabled");
    }
  EXPECT_TRUE(found) << json.dump(2);
  EXPECT_GE(json["errors"].get<int>(), 1);
}

TEST_F(ConfigCommand, WarningsAloneExitCleanAndSyntaxErrorsGiveTheirColumn) {
  auto warned = Write("warned.json",
                      R"({"Default": {}, "BannerAds": {}, "OpenAds": {}, "RVInters": {}, "Configs": {}})");
  EXPECT_EQ(Howl("config check " + Quoted(warned)).exitCode, 0);

  auto broken = Write("broken.json", "{\n  \"Default\": {\n    \"Inter\": {,}\n");
  auto r = Howl("config check " + Quoted(broken));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.out, HasSubstr(broken.string() + ":3:15: error: not JSON: "));
  EXPECT_THAT(r.out, HasSubstr("the SDK would refuse this document"));
}

TEST_F(ConfigCommand, AFileThatCannotBeReadSaysSoInOneLine) {
  for (const std::string& path : {(dir_ / "missing.json").string(), dir_.string()}) {
    for (const char* command : {"config check ", "config explain "}) {
      auto r = Howl(command + Quoted(path));
      EXPECT_EQ(r.exitCode, 2) << command << path;
      EXPECT_THAT(r.err, testing::StartsWith("howl config: cannot read " + path));
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

const char* kFromThree = R"({
  "Default": {"Inter": {"Enabled": true, "Network": 1, "StartFromSession": 3}},
  "Configs": {"Config": {"SDK_adTimerInter": 45}}
})";

TEST_F(ConfigCommand, ExplainShowsDefaultInterstitialsFromTheirSession) {
  auto file = Write("three.json", kFromThree);
  auto two = Howl("config explain " + Quoted(file) + " --session 2");
  ASSERT_EQ(two.exitCode, 0) << two.err;
  EXPECT_THAT(two.out, testing::ContainsRegex("\nDefault +off: from 3 "));
  auto three = Howl("config explain " + Quoted(file) + " --session 3");
  EXPECT_THAT(three.out, testing::ContainsRegex("\nDefault +MAX from 3 "));
  EXPECT_THAT(three.out, HasSubstr("isMaxEnabled=true isAdmobEnabled=false"));
  EXPECT_THAT(three.out, testing::ContainsRegex("Configs.Config.SDK_adTimerInter +45\n"));
  EXPECT_THAT(three.out, testing::ContainsRegex("Configs.Config.samplingRate +0.6  \\(default\\)\n"));

  auto json = nlohmann::json::parse(Howl("config explain --json --session 2 " + Quoted(file)).out);
  EXPECT_EQ(json["session"], 2);
  ASSERT_EQ(json["placements"].size(), 13u);
  EXPECT_EQ(json["placements"][0]["placement"], "Default");
  EXPECT_FALSE(json["placements"][0]["Inter"]["mayShow"]);
  EXPECT_EQ(json["placements"][0]["Inter"]["fromSession"], 3);
  EXPECT_EQ(json["placements"][0]["Inter"]["network"], "MAX");  // the network it will use from session 3
  EXPECT_EQ(json["requested"][0]["placement"], "Default");
  EXPECT_THAT(two.out, HasSubstr("Placements this game's requests use:\n  Default  the gameplay ad service"));
  EXPECT_TRUE(json["flags"]["areInterMax"]);
  EXPECT_EQ(json["switches"][3]["path"], "Configs.Config.SDK_adTimerInter");
  EXPECT_EQ(json["switches"][3]["value"], 45);
}

// Values the SDK takes but that mean nothing outside their range, and records the text leaves out,
// reported on the line where they would be written.
TEST_F(ConfigCommand, CheckReportsValuesOutOfRangeAndAbsentRecordsWhereTheyWouldGo) {
  auto file = Write("ranges.json",
                    "{\n"
                    "  \"Default\": {\"Inter\": {\"Enabled\": false}},\n"
                    "  \"BannerAds\": {}, \"OpenAds\": {}, \"RVInters\": {},\n"
                    "  \"Configs\": {\"Config\": {\"samplingRate\": 1.5, \"ReviewDialogType\": 3}}\n"
                    "}\n");
  auto r = Howl("config check " + Quoted(file));
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const std::string at = file.string() + ":";
  EXPECT_THAT(r.out,
              HasSubstr(at + "4: error: Configs.Config.samplingRate: sampling rate 1.5 is outside 0 to 1"));
  EXPECT_THAT(r.out,
              HasSubstr(at + "4: warning: Configs.Config.ReviewDialogType: review dialog type 3 is neither "
                             "1 (the star dialog) nor 2"));
  // Menu would go before BannerAds, the next record the text holds; Shop at the end.
  EXPECT_THAT(r.out, HasSubstr(at + "3: warning: Menu: absent"));
  EXPECT_THAT(r.out, HasSubstr(at + "3: warning: Shop: absent"));
  auto json = nlohmann::json::parse(Howl("config check --json " + Quoted(file)).out);
  bool outOfRange = false;
  for (const auto& f : json["findings"]) outOfRange = outOfRange || f["kind"] == "out-of-range";
  EXPECT_TRUE(outOfRange);

  for (const char* fine : {"0", "1", "0.25"}) {
    auto ok = Write("fine.json", std::string(R"({"Configs": {"Config": {"samplingRate": )") + fine +
                                     R"(, "ReviewDialogType": 1}}})");
    EXPECT_THAT(Howl("config check " + Quoted(ok)).out, testing::Not(HasSubstr("samplingRate:"))) << fine;
  }
  auto negative = Write("negative.json", R"({"Configs": {"Config": {"samplingRate": -0.1}}})");
  EXPECT_THAT(Howl("config check " + Quoted(negative)).out, HasSubstr("no sampled report is sent"));
}

// A value of the wrong type does not hide the others' findings: one pass tells them all, and the
// refused value only as its type error.
TEST_F(ConfigCommand, CheckReportsEveryFindingAlongsideTypeErrors) {
  auto file = Write("mixed.json", R"({"Configs": {"Config": {"SDK_adTimerInter": -5, "SDKEnableLogs": "yes"}},
 "Default": {"Inter": {"Enabled": true, "Network": 3}, "RV": {"Enabled": true, "Network": "one"}}})");
  auto r = Howl("config check " + Quoted(file));
  EXPECT_EQ(r.exitCode, 1) << r.out;
  const std::string at = file.string() + ":";
  for (const std::string& finding :
       {at + "1: error: Configs.Config.SDKEnableLogs: expected true or false, got string",
        at + "1: error: Configs.Config.SDK_adTimerInter: negative time -5 s",
        at + "2: error: Default.RV.Network: expected a whole number, got string",
        at + "2: error: Default.Inter.Network: network code 3 is neither 1 (AppLovin MAX) nor 2 (AdMob)"})
    EXPECT_THAT(r.out, HasSubstr(finding)) << r.out;
  EXPECT_EQ(r.out.find("Default.RV.Network:"), r.out.rfind("Default.RV.Network:")) << r.out;
}

TEST_F(ConfigCommand, ExplainRefusesWhatTheSdkRefuses) {
  auto file = Write("refused.json", R"({"Default": {"Inter": {"Enabled": "yes"}}})");
  auto r = Howl("config explain " + Quoted(file));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_THAT(r.err, HasSubstr("the SDK refuses"));
  EXPECT_THAT(r.err, HasSubstr("Default.Inter.Enabled"));
}

}  // namespace
