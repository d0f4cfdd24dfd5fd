#include "report/FleetReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <tuple>

#include "fleet/output/VariantsOutput.h"
#include "report/ChartLibrary.h"
#include "report/SyntheticFigures.h"

namespace {

using Json = nlohmann::ordered_json;
using testing_support::SyntheticArms;
using testing_support::SyntheticFleet;

const report::RunFacts kFacts{"howl fleet --players 40 --report out.html", "0123abcd"};

// The chart configurations the page hands to the library.
Json ChartsOf(const std::string& html) {
  const std::string open = "id=\"chart-configs\">";
  const std::size_t from = html.find(open) + open.size();
  return Json::parse(html.substr(from, html.find("</script>", from) - from));
}

// The chart whose canvas is labelled `title` (the charts are in page order).
Json Chart(const std::string& html, const std::string& title) {
  const std::size_t at = html.find("aria-label=\"" + title + "\"");
  EXPECT_NE(at, std::string::npos) << title;
  const std::size_t id = html.rfind("id=\"chart-", at) + 10;
  return ChartsOf(html)[std::stoul(html.substr(id, html.find('"', id) - id))];
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The box whose id is `id` (tiles or cards), to its closing tag:
// the first screen's tiles and cards are plain text.
std::string Block(const std::string& html, const std::string& id) {
  const std::size_t at = html.find("id=\"" + id + "\"");
  EXPECT_NE(at, std::string::npos) << id;
  return at == std::string::npos ? "" : html.substr(at, html.find("\n</div>\n", at) - at);
}

TEST(FleetReport, OnePageWithTheLibraryInlineNothingToFetchAndTheHeadlineFirst) {
  const std::string html = report::FleetReportHtml(fleet::FiguresJson(SyntheticFleet(2000, 14)), kFacts);
  ASSERT_GT(report::ChartLibrary().size(), 100'000u);
  EXPECT_EQ(Count(html, std::string(report::ChartLibrary())), 1u);
  for (const char* fetch : {" src=", " href=", "<link", "<iframe", "@import", "url("})
    EXPECT_EQ(Count(html.substr(report::ChartLibrary().size()), fetch), 0u) << fetch;
  EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"),
            std::string::npos);
  EXPECT_NE(html.find("<h1>Howl fleet: 2,000 players × 14 days</h1>"), std::string::npos);
  EXPECT_NE(html.find("howl fleet --players 40 --report out.html"), std::string::npos);
  EXPECT_NE(html.find("0123abcd"), std::string::npos);
  // Every canvas says how many series its chart carries, for the browser check.
  EXPECT_EQ(Count(html, "<canvas id=\"chart-"), ChartsOf(html).size());
  EXPECT_EQ(Chart(html, "Retention by day n")["data"]["datasets"].size(), 3u);  // the curve and its band
  EXPECT_NE(html.find("data-datasets=\"3\" aria-label=\"Retention by day n\""), std::string::npos);
  // The headline tiles come before any chart, with their intervals, money as money.
  const std::string tiles = Block(html, "headline");
  EXPECT_LT(html.find("id=\"headline\""), html.find("<canvas"));
  for (const char* text : {"D1 retention", "revenue per install D7", "interstitials per session",
                           "rewards lost", "20.0%", "95%: 18.0% to 22.0%", "$0.4000", "ARPDAU"})
    EXPECT_NE(tiles.find(text), std::string::npos) << text;
  EXPECT_EQ(tiles.find("tile alert"), std::string::npos);  // no reward was lost
}

TEST(FleetReport, LostRewardsShowRedOnTheFirstScreen) {
  fleet::FleetFigures f = SyntheticFleet(200, 5);
  f.experience.rewardsLost = 3;
  const std::string tiles = Block(report::FleetReportHtml(fleet::FiguresJson(f), kFacts), "headline");
  const std::size_t lost = tiles.find("rewards lost");
  ASSERT_NE(lost, std::string::npos);
  EXPECT_NE(tiles.rfind("<div class=\"tile alert\">", lost), std::string::npos);
}

TEST(FleetReport, RetentionFromDayOneWithGapsWhereAFigureIsNotAvailableAndSharesWithin0To100) {
  fleet::FleetFigures f = SyntheticFleet(200, 5);
  f.cohort[2].retention = fleet::Estimate::NotAvailable();
  f.cohort[1].retention.high = 1.04;  // an interval of a share can run past 100%
  const std::string html = report::FleetReportHtml(fleet::FiguresJson(f), kFacts);
  const Json retention = Chart(html, "Retention by day n");
  EXPECT_EQ(retention["data"]["labels"], Json({"D1", "D2", "D3", "D4"}));
  EXPECT_TRUE(retention["data"]["datasets"][0]["data"][1].is_null());
  EXPECT_DOUBLE_EQ(retention["data"]["datasets"][0]["data"][0].get<double>(), 20.0);  // percent
  EXPECT_DOUBLE_EQ(retention["data"]["datasets"][2]["data"][0].get<double>(),
                   100.0);  // the band's top, kept in
  EXPECT_EQ(retention["howl"]["y"], "share");
  EXPECT_EQ(retention["options"]["scales"]["y"]["min"], 0);
  EXPECT_NE(html.find("<td>D2</td><td>200</td><td>n/a</td>"), std::string::npos);
  EXPECT_EQ(Chart(html, "Revenue per install by day n")["howl"]["y"], "money");
}

TEST(FleetReport, ARetentionTriangleWhenInstallsSpreadOverDays) {
  fleet::FleetFigures f = SyntheticFleet(200, 5);
  f.installCohorts = {{0, 200, {1, 0.2}}};  // every install on one day: no triangle to draw
  EXPECT_EQ(report::FleetReportHtml(fleet::FiguresJson(f), kFacts).find("Retention by install day"),
            std::string::npos);
  f.installCohorts = {{0, 120, {1, 0.3, 0.1}}, {1, 80, {1, 0.15}}};
  const std::string html = report::FleetReportHtml(fleet::FiguresJson(f), kFacts);
  const std::size_t at = html.find("<h3>Retention by install day</h3>");
  ASSERT_NE(at, std::string::npos);
  const std::string table = html.substr(at, html.find("</table>", at) - at);
  EXPECT_NE(table.find("<th>D1</th><th>D2</th></tr>"), std::string::npos);
  // Shaded by the share against the largest: 30% is the deepest, 15% half as deep.
  EXPECT_NE(table.find("<td>2026-01-10</td><td>120</td><td "
                       "style=\"background:rgba(31,119,180,1.00);color:#fff\">30.0%</td>"),
            std::string::npos);
  EXPECT_NE(table.find("<td>2026-01-11</td><td>80</td><td "
                       "style=\"background:rgba(31,119,180,0.50);color:#111\">15.0%</td><td></td>"),
            std::string::npos);
}

TEST(FleetReport, DistributionsAsHistogramsWithTheirBinsNamed) {
  fleet::FleetFigures f = SyntheticFleet(200, 5);
  f.distributions.revenuePerPlayer = {{0, 0.01, 5}, {3, 2, 1}};
  f.distributions.sessionsPerActiveDay = {{1, 2, 6, 8}, {5, 4, 3, 2}};
  const std::string html = report::FleetReportHtml(fleet::FiguresJson(f), kFacts);
  const Json revenue = Chart(html, "The spread behind the means: revenue per player");
  EXPECT_EQ(revenue["data"]["labels"], Json({"$0-$0.01", "$0.01-$5", "$5+"}));
  EXPECT_EQ(revenue["data"]["datasets"][0]["data"], Json({3, 2, 1}));
  EXPECT_EQ(Chart(html, "The spread behind the means: sessions per active day")["data"]["labels"],
            Json({"1", "2-5", "6-7", "8+"}));
}

TEST(FleetReport, ArmsAreOverlaidEachInAStyleOfItsOwn) {
  const std::string html =
      report::FleetReportHtml(SyntheticArms(1000, 10, {"control", "short", "long"}), kFacts);
  // tests/browser/check_reports opens this page in a browser too.
  if (const char* dir = std::getenv("HOWL_REPORT_SAMPLES"))
    std::ofstream(std::filesystem::path(dir) / "fleet-arms-sample.html", std::ios::binary) << html;
  EXPECT_NE(html.find("<h1>Howl A/B: short, long against control</h1>"), std::string::npos);
  const Json retention = Chart(html, "Retention by day n");
  ASSERT_EQ(retention["data"]["datasets"].size(), 9u);  // a curve and a band per arm
  EXPECT_EQ(retention["data"]["datasets"][3]["label"], "short: Retention");
  EXPECT_EQ(retention["data"]["datasets"][4]["label"], "short: 95% interval");
  // No two labelled series of any chart share colour and dash.
  for (const Json& chart : ChartsOf(html)) {
    std::set<std::string> seen;
    for (const Json& d : chart["data"]["datasets"]) {
      if (d.contains("band")) continue;
      const std::string style = d.value("borderColor", "") + d.value("borderDash", Json::array()).dump() +
                                (d.value("type", "") == "line" ? "" : d["backgroundColor"].dump());
      EXPECT_TRUE(seen.insert(style).second) << d["label"];
    }
  }
  // By format: small multiples, one chart per format with a series per arm.
  const Json interstitial = Chart(html, "ARPDAU by format: interstitial");
  EXPECT_EQ(interstitial["data"]["datasets"].size(), 3u);
  EXPECT_NE(html.find("ads=arm2.json"), std::string::npos);
}

// A comparison whose headline figures are those a run gives, each difference with the interval asked.
Json Compared(const std::vector<std::tuple<const char*, const char*, double, double>>& figures) {
  Json doc = SyntheticArms(1000, 10, {"shipped", "timer60"});
  Json& metrics = doc["arms"][1]["against_control"];
  metrics = Json::object();
  for (const auto& [key, unit, low, high] : figures) {
    auto e = [&](double v, double lo, double hi) {
      return Json{{"value", v}, {"low", lo}, {"high", hi}, {"n", 1000}};
    };
    metrics[key] = {{"label", key},
                    {"unit", unit},
                    {"control", e(1, 0.9, 1.1)},
                    {"arm", e(1 + (low + high) / 2, 0.9, 1.1)},
                    {"difference", e((low + high) / 2, low, high)},
                    {"relative", e((low + high) / 2, low, high)}};
  }
  return doc;
}

TEST(FleetReport, VerdictCardsColourEachFigureByTheDirectionGoodForIt) {
  const std::string html =
      report::FleetReportHtml(Compared({{"revenue_per_install_d1", "dollars", 0.01, 0.03},
                                        {"revenue_per_install_d7", "dollars", -0.05, -0.01},
                                        {"retention_d7", "share", -0.01, 0.02},
                                        {"interstitials_per_session", "count", -0.7, -0.5},
                                        {"median_seconds_between_full_screen", "seconds", -3, -1}}),
                              kFacts);
  const std::string cards = Block(html, "verdicts");
  EXPECT_LT(html.find("id=\"verdicts\""), html.find("<canvas"));
  EXPECT_NE(cards.find("Verdict: timer60 against shipped"), std::string::npos);
  auto tone = [&](const std::string& label) {
    const std::size_t at = cards.find("<b>" + label);
    const std::size_t open = cards.rfind("<li class=\"", at) + 11;
    return at == std::string::npos ? "missing" : cards.substr(open, cards.find('"', open) - open);
  };
  // The primary figure is the longest cohort day reached (D7, not D1): less revenue is worse.
  EXPECT_EQ(tone("Primary: revenue_per_install_d7"), "worse");
  EXPECT_EQ(cards.find("revenue_per_install_d1"), std::string::npos);
  EXPECT_EQ(tone("retention_d7"), "none");                         // the interval holds 0
  EXPECT_EQ(tone("interstitials_per_session"), "better");          // fewer is better for the player
  EXPECT_EQ(tone("median_seconds_between_full_screen"), "worse");  // ads closer together
  EXPECT_NE(cards.find("-$0.0300 [-$0.0500, -$0.0100]"), std::string::npos);
  EXPECT_NE(cards.find("+0.50 pts [-1.00, +2.00]"), std::string::npos);
  EXPECT_NE(cards.find("5 figures compared, 4 with a 95% interval that excludes 0."), std::string::npos);
  // The forest plot: a row per figure, the relative difference in percent with its interval.
  const Json forest = Chart(html, "Each headline figure against shipped");
  EXPECT_EQ(forest["data"]["labels"].size(), 5u);
  EXPECT_EQ(forest["data"]["datasets"][0]["data"][1], Json({-5.0, -1.0}));
  EXPECT_DOUBLE_EQ(forest["data"]["datasets"][0]["dots"][1].get<double>(), -3.0);
  EXPECT_EQ(forest["howl"]["zero"], "x");
  // The revenue difference by cohort day, with the band of the paired interval.
  const Json byDay = Chart(html, "Revenue per install against shipped by cohort day");
  EXPECT_EQ(byDay["data"]["labels"], Json({"D1", "D7"}));
  EXPECT_EQ(byDay["data"]["datasets"][1]["label"], "timer60: 95% interval of the difference");
  // The full table comes folded.
  const std::size_t table = html.find("<h3>Every figure</h3>");
  ASSERT_NE(table, std::string::npos);
  EXPECT_EQ(html.find("<details>", table), html.find("<details><summary>open the table", table));
}

TEST(FleetReport, DifferencesAreMarkedWhereTheirIntervalExcludesZero) {
  const std::string html = report::FleetReportHtml(
      SyntheticArms(1000, 10, {"control", "b"}, {{0.01, 0.03}, {-0.02, 0.04}, {-0.05, -0.01}}), kFacts);
  const std::size_t table = html.find("Every figure");
  ASSERT_NE(table, std::string::npos);
  auto row = [&](const std::string& label) {
    const std::size_t at = html.find("<td>" + label + "</td>", table);
    return html.substr(at, html.find("</tr>", at) - at);
  };
  EXPECT_EQ(Count(row("figure 0"), "class=\"marked\""), 2u);  // the difference and the relative one
  EXPECT_EQ(Count(row("figure 1"), "class=\"marked\""), 0u);
  EXPECT_EQ(Count(row("figure 2"), "class=\"marked\""), 2u);
  EXPECT_NE(row("figure 0").find("+$0.0200 [+$0.0100, +$0.0300]"), std::string::npos);
  EXPECT_NE(row("figure 0").find("+2.0% [+1.0, +3.0]"), std::string::npos);
  EXPECT_NE(html.find("+2.0% revenue per install at D7 [+1.0, +3.0]"), std::string::npos);
}

TEST(FleetReport, ATemplatesVariantsAreDrawnLikeArmsAndComparedAsDifferentPlayers) {
  fleet::VariantsFigures f;
  f.settings = {100, 10, 7, 0};
  f.referenceIsDefault = true;
  f.variants = {{"default", {}, 60}, {"Long delay", {"Long delay"}, 40}};
  f.fleets = {SyntheticFleet(60, 10), SyntheticFleet(40, 10)};
  fleet::ArmComparison c{
      "Long delay", "default", {}, "Long delay against default: -12.0% ARPDAU [-20.0, -4.0]"};
  fleet::Estimate e{true, -0.12, -0.2, -0.04, 100};
  c.metrics.push_back({"arpdau", "ARPDAU", fleet::MetricUnit::Dollars, {e, e, e, e}, ""});
  f.comparisons = {c};
  const std::string html = report::FleetReportHtml(fleet::VariantsJson(f, "template.json"), kFacts);
  // tests/browser/check_reports opens this page in a browser too.
  if (const char* dir = std::getenv("HOWL_REPORT_SAMPLES"))
    std::ofstream(std::filesystem::path(dir) / "fleet-variants-sample.html", std::ios::binary) << html;
  EXPECT_NE(html.find("<h1>Howl template variants: Long delay against default</h1>"), std::string::npos);
  EXPECT_EQ(Chart(html, "Retention by day n")["data"]["datasets"][3]["label"], "Long delay: Retention");
  EXPECT_NE(html.find("Against the reference variant (default)"), std::string::npos);
  EXPECT_NE(html.find("Welch"), std::string::npos);
  EXPECT_EQ(html.find("played by the same players"), std::string::npos);
  EXPECT_NE(html.find("remote=template.json, conditions=Long delay"), std::string::npos);
  EXPECT_NE(html.find("Long delay against default: -12.0% ARPDAU"), std::string::npos);
  // The effect's standard error is 0.16 / 3.92; with 40 and 60 players its variance per player is
  // 0.04, so 80% power at 5% needs 2 x 2.80^2 x 0.04 / 0.12^2 = 44 players each side.
  EXPECT_NE(Block(html, "verdicts").find("about 44 players each side"), std::string::npos);
}

TEST(FleetReport, OutsideTextIsEscapedWherePlaced) {
  const std::string evil = "<img src=x onerror=alert(1)></script>";
  Json doc = SyntheticArms(100, 4, {"control", evil});
  doc["arms"][1]["setup"]["ads"] = "a&b\".json";
  const std::string html = report::FleetReportHtml(doc, {"howl fleet --report '</script>.html'", "c"});
  const std::string page = html.substr(report::ChartLibrary().size());
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(Count(page, "</script>"), 3u);  // the library's, the configurations' and the drawing script's
  EXPECT_NE(page.find("&lt;img src=x onerror=alert(1)&gt;&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("ads=a&amp;b&quot;.json"), std::string::npos);
  // In the charts the name travels as JSON and reads back as it was given.
  EXPECT_EQ(Chart(html, "Retention by day n")["data"]["datasets"][3]["label"], evil + ": Retention");
}

TEST(FleetReport, RefusesADocumentWithoutTheFiguresItDraws) {
  Json doc = fleet::FiguresJson(SyntheticFleet(50, 3));
  doc.erase("calendar_days");
  EXPECT_THROW((void)report::FleetReportHtml(doc, kFacts), std::invalid_argument);
  EXPECT_THROW((void)report::FleetReportHtml(Json::array(), kFacts), std::invalid_argument);
}

}  // namespace
