#include "report/FleetReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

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

TEST(FleetReport, OnePageWithTheLibraryInlineAndNothingToFetch) {
  const std::string html = report::FleetReportHtml(fleet::FiguresJson(SyntheticFleet(200, 10)), kFacts);
  ASSERT_GT(report::ChartLibrary().size(), 100'000u);
  EXPECT_EQ(Count(html, std::string(report::ChartLibrary())), 1u);
  for (const char* fetch : {" src=", " href=", "<link", "<iframe", "@import", "url("})
    EXPECT_EQ(Count(html.substr(report::ChartLibrary().size()), fetch), 0u) << fetch;
  EXPECT_NE(html.find("howl fleet --players 40 --report out.html"), std::string::npos);
  EXPECT_NE(html.find("0123abcd"), std::string::npos);
  const Json charts = ChartsOf(html);
  EXPECT_EQ(charts.size(), 11u);
  // Every canvas says how many series its chart carries, for the browser check.
  EXPECT_EQ(Count(html, "<canvas id=\"chart-"), charts.size());
  EXPECT_EQ(Chart(html, "Retention by day n")["data"]["datasets"].size(), 3u);  // the curve and its band
  EXPECT_NE(html.find("data-datasets=\"3\" aria-label=\"Retention by day n\""), std::string::npos);
}

TEST(FleetReport, CurvesKeepOnlyTheDaysTheRunHasAndGapsWhereAFigureIsNotAvailable) {
  fleet::FleetFigures f = SyntheticFleet(200, 5);
  f.cohort[2].retention = fleet::Estimate::NotAvailable();
  const std::string html = report::FleetReportHtml(fleet::FiguresJson(f), kFacts);
  const Json retention = Chart(html, "Retention by day n");
  EXPECT_EQ(retention["data"]["labels"], Json({"D0", "D1", "D2", "D3", "D4"}));
  EXPECT_TRUE(retention["data"]["datasets"][0]["data"][2].is_null());
  EXPECT_DOUBLE_EQ(retention["data"]["datasets"][0]["data"][1].get<double>(), 20.0);  // percent
  EXPECT_NE(html.find("<td>D2</td><td>200</td><td>n/a</td>"), std::string::npos);
}

TEST(FleetReport, ArmsAreOverlaidOnEveryChart) {
  const std::string html =
      report::FleetReportHtml(SyntheticArms(1000, 10, {"control", "short", "long"}), kFacts);
  // tests/browser/check_reports opens this page in a browser too.
  if (const char* dir = std::getenv("HOWL_REPORT_SAMPLES"))
    std::ofstream(std::filesystem::path(dir) / "fleet-arms-sample.html", std::ios::binary) << html;
  EXPECT_EQ(ChartsOf(html).size(), 11u);
  const Json retention = Chart(html, "Retention by day n");
  ASSERT_EQ(retention["data"]["datasets"].size(), 9u);  // a curve and a band per arm
  EXPECT_EQ(retention["data"]["datasets"][3]["label"], "short: Retention");
  const Json arpdau = Chart(html, "ARPDAU by calendar day, stacked by format");
  ASSERT_EQ(arpdau["data"]["datasets"].size(), 18u);  // six formats in each arm's stack
  EXPECT_EQ(arpdau["data"]["datasets"][0]["stack"], "control");
  EXPECT_EQ(arpdau["data"]["datasets"][17]["stack"], "long");
  EXPECT_EQ(Chart(html, "Revenue per install by day n")["data"]["datasets"].size(), 9u);
  EXPECT_NE(html.find("ads=arm2.json"), std::string::npos);
}

TEST(FleetReport, DifferencesAreMarkedWhereTheirIntervalExcludesZero) {
  const std::string html = report::FleetReportHtml(
      SyntheticArms(1000, 10, {"control", "b"}, {{0.01, 0.03}, {-0.02, 0.04}, {-0.05, -0.01}}), kFacts);
  const std::size_t table = html.find("Each headline figure");
  ASSERT_NE(table, std::string::npos);
  auto row = [&](const std::string& label) {
    const std::size_t at = html.find("<td>" + label + "</td>", table);
    return html.substr(at, html.find("</tr>", at) - at);
  };
  EXPECT_EQ(Count(row("figure 0"), "class=\"marked\""), 2u);  // the difference and the relative one
  EXPECT_EQ(Count(row("figure 1"), "class=\"marked\""), 0u);
  EXPECT_EQ(Count(row("figure 2"), "class=\"marked\""), 2u);
  EXPECT_NE(row("figure 0").find("0.0200 [0.0100, 0.0300]"), std::string::npos);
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
  c.metrics.push_back({"arpdau", "ARPDAU", fleet::MetricUnit::Dollars, {e, e, e, e}});
  f.comparisons = {c};
  const std::string html = report::FleetReportHtml(fleet::VariantsJson(f, "template.json"), kFacts);
  // tests/browser/check_reports opens this page in a browser too.
  if (const char* dir = std::getenv("HOWL_REPORT_SAMPLES"))
    std::ofstream(std::filesystem::path(dir) / "fleet-variants-sample.html", std::ios::binary) << html;
  EXPECT_EQ(ChartsOf(html).size(), 11u);
  EXPECT_EQ(Chart(html, "Retention by day n")["data"]["datasets"][3]["label"], "Long delay: Retention");
  EXPECT_NE(html.find("Differences from the reference variant (default)"), std::string::npos);
  EXPECT_NE(html.find("Welch"), std::string::npos);
  EXPECT_EQ(html.find("played by the same players"), std::string::npos);
  EXPECT_NE(html.find("remote=template.json, conditions=Long delay"), std::string::npos);
  EXPECT_NE(html.find("Long delay against default: -12.0% ARPDAU"), std::string::npos);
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
