#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "app/HowlProcess.h"

namespace {

using testing::HasSubstr;

class RemoteCommand : public testing_support::HowlProcessTest {};

// "exp.fake-install-1" sits at 49,290,706 micro-percent (sha256sum, then the digest modulo 1e8).
constexpr const char* kTemplate = R"json({
  "conditions": [
    {"name": "ios", "expression": "device.os == 'ios'"},
    {"name": "rollout", "expression": "percent('exp') <= 49.290706 && app.version.>=(['0.1'])"
}],
  "parameters": {
    "delay": {"defaultValue": {"value": "30"}, "conditionalValues": {"rollout": {"value": "45"}}},
    "ltv": {"defaultValue": {"useInAppDefault": true}}},
  "parameterGroups": {"g": {"parameters": {"iosOnly": {"conditionalValues": {"ios": {"value": "y"}}}}}},
  "version": {"versionNumber": "9"}, "etag": "etag-9"
})json";

TEST_F(RemoteCommand, EvaluatePrintsEachKeyWithItsValueAndWhy) {
  const auto file = Write("template.json", kTemplate);
  const auto r = Howl("remote evaluate '" + file.string() + "' --id fake-install-1 --country de");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("template version 9, etag etag-9: 2 conditions, 3 parameters"));
  EXPECT_THAT(r.out, HasSubstr("instance fake-install-1: android, country DE, language en-US"));
  EXPECT_THAT(r.out, testing::ContainsRegex("delay +45 +condition \"rollout\""));
  EXPECT_THAT(r.out, testing::ContainsRegex("iosOnly +absent"));
  EXPECT_THAT(r.out, testing::ContainsRegex("ltv +app default"));

  const auto j = Howl("remote evaluate '" + file.string() + "' --id fake-install-1 --version 0.0.9 --json");
  ASSERT_EQ(j.exitCode, 0) << j.err;
  const auto doc = nlohmann::json::parse(j.out);
  EXPECT_EQ(doc["parameters"][0], nlohmann::json({{"key", "delay"}, {"source", "default"}, {"value", "30"}}));
  EXPECT_EQ(doc["conditions"][1], nlohmann::json({{"name", "rollout"}, {"true", false}}));
}

// Custom signals decide by what the app sends: a number compared as a number, a text where a number
// is compared or no signal at all fails the condition; a rollout value is chosen and sends nothing,
// with one warning.
TEST_F(RemoteCommand, EvaluateDecidesBySignals) {
  const auto file = Write("signals.json", R"json({
    "conditions": [{"name": "late", "condition": {"customSignal": {"customSignalOperator": "NUMERIC_GREATER_EQUAL",
                     "customSignalKey": "chapter", "targetCustomSignalValues": ["5"]}}},
                   {"name": "all", "condition": {"true": {}}}],
    "parameters": {"delay": {"defaultValue": {"value": "30"}, "conditionalValues": {"late": {"value": "60"}}},
                   "trial": {"conditionalValues": {"all": {"rolloutValue": {"rolloutId": "r"}}}}}})json");
  auto delay = [&](const std::string& signals) {
    const auto r = Howl("remote evaluate '" + file.string() + "' --id a --json" + signals);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out, nullptr, false);
    return doc.is_discarded() ? std::string("?") : doc["parameters"][0].value("value", "?");
  };
  EXPECT_EQ(delay(" --signal chapter=5"), "60");
  EXPECT_EQ(delay(" --signal chapter=12 --signal tier=tier1"), "60");
  EXPECT_EQ(delay(" --signal chapter=4"), "30");
  EXPECT_EQ(delay(" --signal chapter=five"), "30");
  EXPECT_EQ(delay(""), "30");

  const auto r = Howl("remote evaluate '" + file.string() + "' --id a --json --signal chapter=5");
  const auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["instance"]["signals"], nlohmann::json({{"chapter", "5"}}));
  EXPECT_EQ(
      doc["parameters"][1],
      nlohmann::json(
          {{"key", "trial"}, {"source", "service"}, {"condition", "all"}, {"value_kind", "rolloutValue"}}));
  EXPECT_EQ(doc["warnings"].size(), 1u);
  EXPECT_THAT(r.err, HasSubstr("warning: " + file.string() +
                               ": parameters.trial.conditionalValues.all holds a rolloutValue"));
  EXPECT_EQ(Howl("remote evaluate '" + file.string() + "' --id a --signal chapter").exitCode, 2);
  EXPECT_THAT(Howl("remote evaluate '" + file.string() + "' --id a --signal k=1 --signal k=2").err,
              HasSubstr("the signal k is given twice"));
}

// `howl play --signal` sends the signal with the run's fetch: a template that takes interstitials away
// from chapter 5 on does so only for a run that says it has reached it.
TEST_F(RemoteCommand, PlaySendsItsSignalsWithTheFetch) {
  const std::string noInterstitials =
      nlohmann::json({{"Default", {{"Inter", {{"Enabled", false}, {"Network", 1}}}}}}).dump() +
      std::string(60, ' ');
  const nlohmann::json remote = {{"conditions",
                                  {{{"name", "late"},
                                    {"condition",
                                     {{"customSignal",
                                       {{"customSignalOperator", "NUMERIC_GREATER_EQUAL"},
                                        {"customSignalKey", "chapter"},
                                        {"targetCustomSignalValues", {"5"}}}}}}}}},
                                 {"parameters",
                                  {{"AdsConfig",
                                    {{"defaultValue", {{"useInAppDefault", true}}},
                                     {"conditionalValues", {{"late", {{"value", noInterstitials}}}}}}}}}};
  const auto file = Write("late.json", remote.dump());
  auto refusedBy = [&](const std::string& signal) {
    const auto r = Howl("play --fresh --chapters 1-2 --open-world 0 --json --remote '" + file.string() +
                        "' --data-dir '" + (dir_ / "store").string() + "'" + signal);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto doc = nlohmann::json::parse(r.out, nullptr, false);
    return doc.is_discarded() ? nlohmann::json() : doc["ads"]["formats"]["interstitial"]["refused_by"];
  };
  EXPECT_TRUE(refusedBy(" --signal chapter=7").contains("disabled"));
  EXPECT_FALSE(refusedBy(" --signal chapter=4").contains("disabled"));
}

TEST_F(RemoteCommand, EvaluateRefusesBadTemplatesInOneLine) {
  const auto bad =
      Write("bad.json", R"json({"conditions": [{"name": "new", "expression": "app.build.>(['3'])"}]})json");
  const auto r = Howl("remote evaluate '" + bad.string() + "' --id a");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(
      r.err,
      "howl remote evaluate: " + bad.string() +
          ": condition \"new\": the expression stops at column 1: expected percent, device.os, "
          "device.country, device.language, app.version, app.id, true, false, ! or (, found \"app.build\"\n");
  const auto flat = Write("flat.json", R"({"interAdDelay_Wolf": 45})");
  EXPECT_EQ(Howl("remote evaluate '" + flat.string() + "' --id a").exitCode, 1);
  EXPECT_EQ(Howl("remote evaluate '" + (dir_ / "missing.json").string() + "' --id a").exitCode, 2);
  EXPECT_NE(Howl("remote evaluate '" + bad.string() + "' --id a --country USA").exitCode, 0);
}

// A file that cannot be read as JSON says why, with exit 2; only JSON that is no template is exit 1.
TEST_F(RemoteCommand, EvaluateSaysWhyAFileCannotBeRead) {
  const struct {
    std::string name, text, reason;
  } cases[] = {
      {"nan.json", R"({"parameters": NaN})", "not a JSON document"},
      {"nul.json", std::string("{\"parameters\": {}}\0x", 20), "NUL byte"},
      {"deep.json", std::string(100, '[') + std::string(100, ']'), "nested deeper than 64 levels"},
      {"large.json", std::string(4 * 1024 * 1024 + 1, ' '), "larger than 4194304 bytes"},
      {"text.json", "hello", "not a JSON document"},
  };
  for (const auto& c : cases) {
    const auto file = Write(c.name, c.text);
    const auto r = Howl("remote evaluate '" + file.string() + "' --id a");
    EXPECT_EQ(r.exitCode, 2) << c.name;
    EXPECT_THAT(r.err, HasSubstr("howl remote evaluate: " + file.string() + ": ")) << c.name;
    EXPECT_THAT(r.err, HasSubstr(c.reason)) << c.name;
  }
  const auto folder = Howl("remote evaluate '" + dir_.string() + "' --id a");
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_EQ(folder.err, "howl remote evaluate: " + dir_.string() + " is a folder, not a template\n");
}

}  // namespace
