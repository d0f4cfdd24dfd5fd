#include "report/PlayReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "report/PlayTimeline.h"

namespace {

using In = nlohmann::json;
using Json = nlohmann::ordered_json;

Json ChartsOf(const std::string& html) {
  const std::string open = "id=\"chart-configs\">";
  const std::size_t from = html.find(open) + open.size();
  return Json::parse(html.substr(from, html.find("</script>", from) - from));
}

TEST(PlayTimeline, SplitsTheRunIntoChapterPlaysReplaysIncluded) {
  report::PlayTimeline t;
  const std::tuple<int, const char*, double> notes[] = {
      {0, "choosing chapter", 0.8}, {1, "starting", 1.3},
      {1, "going to Den", 7.0},     {1, "won", 17.3},
      {2, "starting", 17.7},        {2, "lost", 58.4},
      {2, "starting", 58.5},        {2, "rating the game", 78.9},
      {3, "checkpoint", 79.7},      {3, "starting", 85.0}};  // a lost "lost" and a restart without it
  for (const auto& [chapter, objective, at] : notes) t.Note(chapter, objective, at);
  t.Finish(99);
  const Json expected = Json::parse(R"([
    {"chapter":1,"start":1.3,"end":17.3,"outcome":"won"},
    {"chapter":2,"start":17.7,"end":58.4,"outcome":"lost"},
    {"chapter":2,"start":58.5,"end":79.7,"outcome":"unfinished"},
    {"chapter":3,"start":79.7,"end":85.0,"outcome":"unfinished"},
    {"chapter":3,"start":85.0,"end":99.0,"outcome":"unfinished"}])");
  EXPECT_EQ(t.Json(), expected);
}

// A run in the shape `howl play --json` and `howl ads --json` give it.
In Play() {
  return In::parse(R"({
    "setup": {"ads_config": "<b>my config</b>.json", "remote": null, "sim_profile": null, "seed": 5},
    "succeeded": true,
    "chapters": [{"chapter": 1, "won": true, "loss_asked": false, "game_seconds": 16.0, "coins_paid": 206},
                 {"chapter": 2, "won": true, "loss_asked": false, "game_seconds": 20.0, "coins_paid": 222}],
    "coins": {"earned": 428, "spent": 0, "balance": 428, "balance_before": 0},
    "time": {"game_seconds": 40.0},
    "ads": {"formats": {"interstitial": {"asked": 3, "shown": 1, "refused": 2, "unfilled": 0, "failed": 0,
                                         "fell_over": 0, "revenue_usd": 0.012, "ecpm_usd": 12.0,
                                         "refused_by": {"pacing timer": 1, "session gate": 1}}},
            "networks": {"MAX": {"shown": 1, "revenue_usd": 0.012, "ecpm_usd": 12.0}}},
    "user_level_ltv": {"start_usd": 0, "end_usd": 0.014}
  })");
}

In Decisions() {
  return In::parse(R"([
    {"game_seconds": 2.0, "format": "app_open", "placement": "Launch", "sub_placement": "", "outcome": "shown",
     "rule": "", "compared": "", "tried": [], "network": "AdMob", "value_micros": 2000, "ended": "watched"},
    {"game_seconds": 17.5, "format": "interstitial", "placement": "Default", "sub_placement": "Win",
     "outcome": "refused", "rule": "pacing timer", "compared": "Configs.Config.SDK_adTimerInter 30 s, 12.0 s since",
     "tried": [], "network": "", "value_micros": 0, "ended": ""},
    {"game_seconds": 30.0, "format": "interstitial", "placement": "Default", "sub_placement": "Lose",
     "outcome": "shown", "rule": "", "compared": "", "tried": [{"network": "MAX", "result": "shown", "why": ""}],
     "network": "MAX", "value_micros": 12000, "ended": "closed_early"},
    {"game_seconds": 35.0, "format": "rewarded", "placement": "Default", "sub_placement": "",
     "outcome": "unfilled", "rule": "", "compared": "",
     "tried": [{"network": "MAX", "result": "unfilled", "why": "no fill"}], "network": "", "value_micros": 0,
     "ended": ""}])");
}

In Timeline() {
  return In::parse(R"([{"chapter": 1, "start": 1.0, "end": 17.0, "outcome": "won"},
                       {"chapter": 2, "start": 17.5, "end": -1, "outcome": "unfinished"}])");
}

TEST(PlayReport, DrawsChaptersDecisionsAndRevenueOnOneTimeAxis) {
  const std::string html =
      report::PlayReportHtml(Play(), Decisions(), Timeline(), {"howl play --report p.html", "c0"});
  // tests/browser/check_reports opens this page in a browser too: it has every chart a run can have.
  if (const char* dir = std::getenv("HOWL_REPORT_SAMPLES"))
    std::ofstream(std::filesystem::path(dir) / "play-sample.html", std::ios::binary) << html;
  const Json charts = ChartsOf(html);
  ASSERT_EQ(charts.size(), 3u);
  // Chapters: the summary's outcome and length win over the timeline's guess.
  const Json& chapters = charts[0]["data"]["datasets"];
  ASSERT_EQ(chapters.size(), 1u);
  EXPECT_EQ(chapters[0]["label"], "won");
  EXPECT_EQ(chapters[0]["data"][1], Json::array({17.5, 37.5}));
  // Decisions: one series per outcome that happened, each point at its game time and format.
  const Json& decisions = charts[1]["data"]["datasets"];
  ASSERT_EQ(decisions.size(), 3u);
  EXPECT_EQ(decisions[0]["label"], "shown");
  EXPECT_EQ(decisions[0]["data"][1], Json({{"x", 30.0}, {"y", "interstitial"}}));
  EXPECT_EQ(decisions[1]["label"], "refused");
  EXPECT_EQ(charts[1]["options"]["scales"]["y"]["labels"], Json({"app_open", "interstitial", "rewarded"}));
  // Revenue: a step at each shown ad, held to the end of the run.
  const Json& revenue = charts[2]["data"]["datasets"][0]["data"];
  ASSERT_EQ(revenue.size(), 4u);
  EXPECT_DOUBLE_EQ(revenue[2]["y"].get<double>(), 0.014);
  EXPECT_DOUBLE_EQ(revenue[3]["x"].get<double>(), 40.0);
  for (const Json& chart : charts) EXPECT_EQ(chart["options"]["scales"]["x"]["max"], 40.0);
  // The tables: the refusal with its rule and values, the unfilled try, the format's most common reasons.
  EXPECT_NE(html.find("pacing timer: Configs.Config.SDK_adTimerInter 30 s, 12.0 s since"), std::string::npos);
  EXPECT_NE(html.find("MAX unfilled (no fill)"), std::string::npos);
  EXPECT_NE(html.find("pacing timer (1), session gate (1)"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;my config&lt;/b&gt;.json"), std::string::npos);
  EXPECT_EQ(html.find("<b>my config"), std::string::npos);
}

TEST(PlayReport, OpensWithTheRunsOutcome) {
  const std::string html =
      report::PlayReportHtml(Play(), Decisions(), Timeline(), {"howl play --report p.html", "c0"});
  EXPECT_NE(html.find("<h1>Howl play: chapters 1-2, seed 5</h1>"), std::string::npos);
  const std::size_t at = html.find("id=\"outcome\"");
  ASSERT_NE(at, std::string::npos);
  EXPECT_LT(at, html.find("<canvas"));
  const std::string outcome = html.substr(at, html.find("\n</div>\n", at) - at);
  for (const char* text : {"chapters won", "2 of 2", "none lost", "revenue", "$0.0120",
                           "userLevelLTV $0.0000 to $0.0140", "interstitial shown / asked", "1 / 3",
                           "refused most by", "pacing timer (1)", "then session gate (1)", "rewards paid"})
    EXPECT_NE(outcome.find(text), std::string::npos) << text;
}

TEST(PlayReport, WithoutADecisionRecordDrawsTheChaptersAndSaysSo) {
  const std::string html = report::PlayReportHtml(Play(), In::array(), Timeline(), {"howl play", "c0"});
  EXPECT_EQ(ChartsOf(html).size(), 1u);
  EXPECT_NE(html.find("carries no decision record"), std::string::npos);
}

}  // namespace
