#include "report/PopulationFitReport.h"

#include <fmt/core.h>

#include <cmath>

#include "fleet/life/Population.h"
#include "fleet/output/FleetOutput.h"
#include "report/Charts.h"
#include "report/ReportPage.h"

namespace report {

namespace {

using Json = nlohmann::ordered_json;

std::string Number(const Json& v) {
  return v.is_number() ? fmt::format("{:.4g}", v.get<double>()) : "n/a";
}

void AddRetention(ReportPage& page, const Json& fit) {
  Json labels = Json::array(), observed = Json::array(), predicted = Json::array(), low = Json::array(),
       high = Json::array();
  Table table;
  table.header = {"day n", "players", "export", "fitted", "residual"};
  for (const Json& r : fit["retention"]) {
    const double p = r["observed"].get<double>(), n = r["players"].get<double>();
    const double half = 1.959964 * std::sqrt(std::max(p * (1 - p), 0.0) / std::max(n, 1.0));
    labels.push_back(fmt::format("D{}", r["day"].get<int>()));
    observed.push_back(p * 100);
    predicted.push_back(r["predicted"].get<double>() * 100);
    low.push_back(std::max(0.0, p - half) * 100);
    high.push_back(std::min(1.0, p + half) * 100);
    table.AddRow({{fmt::format("D{}", r["day"].get<int>())},
                  {std::to_string(r["players"].get<int>())},
                  {fmt::format("{:.1f}%", p * 100)},
                  {fmt::format("{:.1f}%", r["predicted"].get<double>() * 100)},
                  {fmt::format("{:+.1f} pts", r["residual"].get<double>() * 100)}});
  }
  Json datasets = Json::array();
  datasets.push_back(charts::Line("export", observed, 0));
  charts::AddBand(datasets, low, high, 0);
  datasets.push_back(charts::Line("fitted population", predicted, 1, true));
  page.AddChart(
      "Retention by day n", charts::Chart("line", labels, datasets, "day n", "retention (%)"), table,
      "The export's share of players with a session on day n (95% band) and the fitted population's curve "
      "times the fatigue of the players' own ads.");
}

void AddHours(ReportPage& page, const Json& fit) {
  if (!fit["population"].contains("hours")) return;
  Json labels = Json::array(), fitted = Json::array(), defaults = Json::array();
  const fleet::Population d;
  double sum = 0;
  for (double h : d.hours) sum += h;
  for (int h = 0; h < 24; ++h) {
    labels.push_back(fmt::format("{:02}:00", h));
    fitted.push_back(fit["population"]["hours"][static_cast<std::size_t>(h)]);
    defaults.push_back(24 * d.hours[static_cast<std::size_t>(h)] / sum);
  }
  Json datasets =
      Json::array({charts::Line("export", fitted, 0), charts::Line("default population", defaults, 2, true)});
  page.AddChart("The hours sessions start at",
                charts::Chart("line", labels, datasets, "local hour", "weight (mean 1)"), {});
}

}  // namespace

std::string PopulationFitHtml(const Json& fit) {
  ReportPage page(fmt::format("Howl population fit: {} players", fit["players"].get<int>()));
  page.AddFacts({{"Players", std::to_string(fit["players"].get<int>())},
                 {"Days of their lives", fmt::format("0 to {}", fit["last_day"].get<int>())},
                 {"Fitted keys", std::to_string(fit["fitted"].size())},
                 {"Kept at their defaults", std::to_string(fit["kept"].size())}});
  AddRetention(page, fit);
  AddHours(page, fit);
  Table fitted;
  fitted.header = {"key", "value", "95% interval", "players", "note"};
  for (const Json& k : fit["fitted"])
    fitted.AddRow({{k["key"].get<std::string>()},
                   {Number(k["value"])},
                   {k["low"].is_number() ? fmt::format("[{}, {}]", Number(k["low"]), Number(k["high"])) : ""},
                   {std::to_string(k["players"].get<int>())},
                   {k["note"].get<std::string>()}});
  page.AddTable("Fitted keys", fitted);
  Table kept;
  kept.header = {"key", "why it keeps its default"};
  for (const Json& k : fit["kept"])
    kept.AddRow({{k["key"].get<std::string>()}, {k["reason"].get<std::string>()}});
  page.AddTable("Keys kept at their defaults", kept);
  return page.Html();
}

void WritePopulationFitReport(const std::filesystem::path& path, const Json& fit) {
  fleet::WriteWhole(path, PopulationFitHtml(fit));
}

}  // namespace report
