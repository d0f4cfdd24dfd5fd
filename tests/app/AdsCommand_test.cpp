#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "HowlProcess.h"

namespace {

using Json = nlohmann::json;
using testing_support::HowlProcessTest;

class AdsCommand : public HowlProcessTest {
 protected:
  std::string Store() const { return " --data-dir '" + dir_.string() + "'"; }
};

// The summary of a run and the record it leaves in the data folder count the same ads: the totals
// of `howl play --json` are those of `howl ads --summary --json`, format by format.
TEST_F(AdsCommand, PlayJsonIsOneDocumentWhoseTotalsMatchTheRecordsSummary) {
  auto play = Howl("play --fresh --chapters 1-3 --open-world 0 --json" + Store());
  ASSERT_EQ(play.exitCode, 0) << play.err;
  const Json summary = Json::parse(play.out, nullptr, /*allow_exceptions=*/false);
  ASSERT_FALSE(summary.is_discarded()) << "not one JSON document:\n" << play.out;
  auto ads = Howl("ads --summary --json" + Store());
  ASSERT_EQ(ads.exitCode, 0) << ads.err;
  const Json record = Json::parse(ads.out, nullptr, false);
  ASSERT_FALSE(record.is_discarded()) << ads.out;
  EXPECT_GT(summary["ads"]["total"]["asked"].get<int>(), 0);
  EXPECT_GT(summary["ads"]["total"]["shown"].get<int>(), 0);
  EXPECT_EQ(summary["ads"]["total"], record["total"]);
  EXPECT_EQ(summary["ads"]["formats"], record["formats"]);
  EXPECT_EQ(summary["ads"]["networks"], record["networks"]);
  EXPECT_EQ(summary["setup"]["ads_config"], "shipped");
  EXPECT_EQ(summary["session"], 1);
}

// Finding why an interstitial did not show: the refusals of the run, filtered by format, outcome
// and reason, each with its rule and the values it compared.
TEST_F(AdsCommand, FiltersTheDecisionsAndSaysWhyEachWasRefused) {
  ASSERT_EQ(Howl("play --fresh --chapters 1-2 --open-world 0" + Store()).exitCode, 0);
  auto refused = Howl("ads --format interstitial --outcome refused --reason adTimerInter" + Store());
  ASSERT_EQ(refused.exitCode, 0) << refused.err;
  ASSERT_NE(refused.out.find("pacing: Configs.Config.SDK_adTimerInter 30 s; "), std::string::npos)
      << refused.out;
  EXPECT_EQ(refused.out.find("rewarded"), std::string::npos) << refused.out;
  EXPECT_EQ(Howl("ads --format mrec --outcome shown" + Store()).out, "")
      << "medium rectangles start at session 2";
  const Json listed = Json::parse(Howl("ads --json --session 1" + Store()).out, nullptr, false);
  ASSERT_TRUE(listed.is_array());
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed[0]["format"], "app_open");
  EXPECT_EQ(listed[0]["compared"], "OpenAds.OpenAd.LaunchOpenAdSessionNumber 2 at session 1");
}

// A run id names its run, whichever install played it, as for howl events; a run that is not in the
// data folder is an error, not an empty list.
TEST_F(AdsCommand, ARunIdShowsThatRunOrSaysThereIsNone) {
  for (int install = 0; install < 2; ++install)
    ASSERT_EQ(Howl("play --fresh --chapters 1 --open-world 0" + Store()).exitCode, 0);
  auto first = Howl("ads --run 1" + Store());
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("  run 1 s1  "), std::string::npos) << first.out;
  EXPECT_EQ(first.out.find("  run 2 "), std::string::npos) << first.out;
  for (const char* args : {"ads --run 99", "ads --run 99 --summary --json"}) {
    auto none = Howl(args + Store());
    EXPECT_EQ(none.exitCode, 2) << args;
    EXPECT_EQ(none.out, "") << args;
    EXPECT_EQ(none.err, "howl ads: there is no run 99 in this data folder\n") << args;
  }
}

TEST_F(AdsCommand, BadOptionsAndAnEmptyFolderAreOneLineEach) {
  auto format = Howl("ads --format popup" + Store());
  EXPECT_NE(format.exitCode, 0);
  EXPECT_NE(format.err.find("one of interstitial, rewarded, rewarded_interstitial, app_open, banner, mrec"),
            std::string::npos)
      << format.err;
  auto empty = Howl("ads" + Store());
  EXPECT_EQ(empty.exitCode, 0);
  EXPECT_NE(empty.err.find("no run has recorded ad decisions"), std::string::npos) << empty.err;
  auto run = Howl("ads --run yesterday" + Store());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("howl ads: --run takes last, all or a run id"), std::string::npos) << run.err;
}

// Returns to the app from the SDK's own ads ask for nothing: a default run records the launch's
// app-open request (and a return that reaches one), not every return the pause turned away.
TEST_F(AdsCommand, ADefaultRunCountsAppOpenRequestsNotReturns) {
  auto play = Howl("play --fresh --json" + Store());
  ASSERT_EQ(play.exitCode, 0) << play.err;
  const Json summary = Json::parse(play.out, nullptr, false);
  ASSERT_FALSE(summary.is_discarded()) << play.out;
  const Json& openAds = summary["ads"]["formats"]["app_open"];
  EXPECT_GE(openAds["asked"].get<int>(), 1);
  EXPECT_LE(openAds["asked"].get<int>(), 2) << openAds.dump();
  EXPECT_FALSE(openAds["refused_by"].contains("open_ads_paused")) << openAds.dump();
  auto first = Howl("ads --format interstitial --outcome refused" + Store());
  EXPECT_NE(first.out.substr(0, first.out.find('\n')).find("s since the SDK started"), std::string::npos)
      << first.out;
}

}  // namespace
