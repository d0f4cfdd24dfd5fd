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
