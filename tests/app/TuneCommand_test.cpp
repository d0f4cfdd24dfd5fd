/*
 * Runs `howl tune` on small search spaces and reads back what it prints and writes. A faulty space
 * must be refused with located findings, a good one must yield files that other howl commands
 * accept, and `tune ltv` must write ordered thresholds. The player counts are tiny, so the checks
 * cover structure and order, not which result wins.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/HowlProcess.h"

namespace {

using testing_support::HowlProcessTest;
using testing_support::Quoted;

class TuneCommand : public HowlProcessTest {
 protected:
  // Takes a name relative to the test's folder. A missing or malformed file makes the parse throw,
  // which fails the test.
  nlohmann::json ReadJson(const std::string& name) {
    std::ifstream in(dir_ / name);
    return nlohmann::json::parse(in);
  }
};

TEST_F(TuneCommand, ASpaceWithFaultsIsRefusedWithEachFindingAndItsLine) {
  const auto space = Write("space.json", R"({"knobs": [
  {"ads": "Configs.Config.SDK_adTimerInter", "min": 15, "max": 90, "step": 0},
  {"ads": "Configs.Config.NoSuchKey", "values": [1]}],
 "objective": {"maximise": "happiness"}})");
  const auto r = Howl("tune " + Quoted(space) + " --quiet");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("space.json:2: error: knobs[0].step: must be above 0"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("space.json:4: error: objective.maximise: unknown figure happiness"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(r.out.empty());
}

TEST_F(TuneCommand, ASmallSearchWritesItsCandidatesAConfigThatPassesTheCheckAndATemplate) {
  const auto space = Write("space.json", R"({"knobs": [
  {"ads": "Configs.Config.SDK_adTimerInter", "values": [30, 60]}],
 "constraints": [{"figure": "interstitials_per_session", "max": 10}]})");
  // A budget of 2 matches the two values of the single knob. Nothing in this test creates the
  // `out` folder that the four output paths share.
  const auto r = Howl(
      "tune " + Quoted(space) + " --players 30 --days 2 --holdout 30 --budget 2 --workers 4 --quiet --json " +
      Quoted(dir_ / "out/tune.json") + " --out-config " + Quoted(dir_ / "out/ads.json") + " --out-template " +
      Quoted(dir_ / "out/template.json") + " --report " + Quoted(dir_ / "out/tune.html"));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("objective: revenue per install at D0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Verdict: "), std::string::npos) << r.out;
  const nlohmann::json doc = ReadJson("out/tune.json");
  // The base (SDK_adTimerInter 30, on the grid) and the knob's other value, each once.
  ASSERT_EQ(doc["candidates"].size(), 2u);
  EXPECT_TRUE(doc["candidates"][0]["base"].get<bool>());
  EXPECT_EQ(doc["candidates"][0]["knobs"]["ads Configs.Config.SDK_adTimerInter"], 30);
  EXPECT_EQ(doc["candidates"][1]["knobs"]["ads Configs.Config.SDK_adTimerInter"], 60);
  const std::string verdict = doc["recommendation"]["verdict"];
  // Either verdict is accepted, since a sample this small does not settle which one comes out.
  EXPECT_TRUE(verdict == "ship" || verdict == "keep_base") << verdict;
  // The written files are fed back to howl: the config to its checker, the template to `remote
  // evaluate`.
  const auto check = Howl("config check " + Quoted(dir_ / "out/ads.json"));
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  const auto evaluate =
      Howl("remote evaluate " + Quoted(dir_ / "out/template.json") + " --id someone --json");
  EXPECT_EQ(evaluate.exitCode, 0) << evaluate.err;
  std::ifstream page(dir_ / "out/tune.html");
  std::stringstream html;
  // If the page is missing nothing is copied, so the search below fails instead of crashing.
  html << page.rdbuf();
  EXPECT_NE(html.str().find("Verdict"), std::string::npos);
}

TEST_F(TuneCommand, LtvThresholdsAreWrittenAsTheDocumentTheSdkReads) {
  const auto r = Howl("tune ltv --players 30 --days 2 --workers 4 --quiet -o " + Quoted(dir_ / "ltv.json"));
  // Thirty players cannot hold every share within two points: the exit code says whether they did.
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << r.err;
  EXPECT_NE(r.out.find("AdLTV_OneDay_Top10Percent"), std::string::npos) << r.out;
  const nlohmann::json doc = ReadJson("ltv.json");
  ASSERT_TRUE(doc["ltvjson"].is_object());
  // Starts below zero so that a first threshold of 0 still passes. The keys run from the widest
  // share to the narrowest, and each threshold must be strictly above the one before: 0, 0.1, 0.1
  // would fail at the third.
  double previous = -1;
  for (const char* key :
       {"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent", "AdLTV_OneDay_Top30Percent",
        "AdLTV_OneDay_Top20Percent", "AdLTV_OneDay_Top10Percent"}) {
    EXPECT_GT(doc["ltvjson"][key].get<double>(), previous) << key;
    previous = doc["ltvjson"][key].get<double>();
  }
}

}  // namespace
