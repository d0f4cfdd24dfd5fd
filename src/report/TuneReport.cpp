#include "report/TuneReport.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "fleet/output/FleetOutput.h"
#include "report/BuildCommit.h"
#include "report/Charts.h"
#include "report/ReportPage.h"

namespace report {

namespace {

using Json = nlohmann::ordered_json;

std::string Percent(const Json& v) {
  return v.is_number() ? fmt::format("{:+.2f}%", v.get<double>() * 100) : "n/a";
}

std::string Interval(const Json& e) {
  if (!e["low"].is_number() || !e["high"].is_number()) return Percent(e["value"]);
  return fmt::format("{} [{:+.2f}, {:+.2f}]", Percent(e["value"]), e["low"].get<double>() * 100,
                     e["high"].get<double>() * 100);
}

std::string KnobsText(const Json& knobs) {
  std::string out;
  for (const auto& [name, value] : knobs.items()) {
    const std::size_t dot = name.rfind('.');
    out += fmt::format("{}{}={}", out.empty() ? "" : ", ",
                       dot == std::string::npos ? name : name.substr(dot + 1), value.dump());
  }
  return out;
}

// The relative objective of a candidate, or null for the base and a figure not available.
Json Objective(const Json& c) {
  return c["base"].get<bool>() ? Json(0.0) : c["objective"]["relative"]["value"];
}

// The first constraint's relative difference, the guardrail the page sets the objective against.
Json Guardrail(const Json& c) {
  if (c["constraints"].empty()) return nullptr;
  const Json& d = c["constraints"][0]["comparison"]["difference"];
  return d["value"];
}

// Candidates on the Pareto front of (objective up, guardrail difference up): none better on both.
std::vector<bool> ParetoFront(const Json& candidates) {
  std::vector<bool> front(candidates.size(), false);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const Json oi = Objective(candidates[i]), gi = Guardrail(candidates[i]);
    if (!oi.is_number() || !gi.is_number()) continue;
    bool dominated = false;
    for (std::size_t j = 0; j < candidates.size() && !dominated; ++j) {
      const Json oj = Objective(candidates[j]), gj = Guardrail(candidates[j]);
      if (i == j || !oj.is_number() || !gj.is_number()) continue;
      dominated = oj.get<double>() >= oi.get<double>() && gj.get<double>() >= gi.get<double>() &&
                  (oj.get<double>() > oi.get<double>() || gj.get<double>() > gi.get<double>());
    }
    front[i] = !dominated;
  }
  return front;
}

void AddVerdict(ReportPage& page, const Json& tune) {
  const Json& rec = tune["recommendation"];
  const bool ship = rec["verdict"] == "ship";
  std::vector<std::pair<std::string, std::string>> facts = {
      {"Verdict", ship ? "ship the recommendation" : "keep the base"},
      {"Why", rec["reason"].get<std::string>()},
      {"Recommendation", KnobsText(rec["knobs"])},
      {"Objective", tune["space"]["objective"]["label"].get<std::string>()},
      {"Search", fmt::format("{} candidates, {} player-lives, {} days", tune["candidates"].size(),
                             tune["lives"].get<std::uint64_t>(), tune["settings"]["days"].get<int>())}};
  if (rec.contains("holdout"))
    facts.push_back(
        {"Holdout", fmt::format("{} fresh players: {}", rec["holdout"]["players"].get<std::uint64_t>(),
                                Interval(rec["holdout"]["objective"]["relative"]))});
  page.AddFacts(facts);
}

void AddSearchCharts(ReportPage& page, const Json& tune) {
  const Json& candidates = tune["candidates"];
  const std::vector<bool> front = ParetoFront(candidates);
  page.AddSection(
      "The candidates",
      "Each candidate against the base on the same players, at the largest fleet it was played on.");
  if (!candidates.empty() && !candidates[0]["constraints"].empty()) {
    Json all = Json::array(), pareto = Json::array();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const Json o = Objective(candidates[i]), g = Guardrail(candidates[i]);
      if (!o.is_number() || !g.is_number()) continue;
      (front[i] ? pareto : all).push_back({{"x", g.get<double>()}, {"y", o.get<double>() * 100}});
    }
    Json datasets = Json::array();
    Json a = charts::Line("candidates", all, 0);
    a["showLine"] = false;
    Json p = charts::Line("Pareto front", pareto, 3);
    p["showLine"] = false;
    p["pointStyle"] = "triangle";
    p["pointRadius"] = 6;
    datasets.push_back(a);
    datasets.push_back(p);
    Json chart =
        charts::Chart("scatter", Json::array(), datasets,
                      candidates[0]["constraints"][0]["label"].get<std::string>() + " against the base",
                      "objective against the base (%)");
    page.AddChart("The objective against the main guardrail", chart, {});
  }
  const Json& knobs = tune["space"]["knobs"];
  for (std::size_t k = 0; k < knobs.size(); ++k) {
    const std::string name = knobs[k]["knob"].get<std::string>();
    Json points = Json::array();
    for (const Json& c : candidates) {
      const Json o = Objective(c);
      const Json& v = c["knobs"][name];
      if (o.is_number() && v.is_number())
        points.push_back({{"x", v.get<double>()}, {"y", o.get<double>() * 100}});
    }
    if (points.empty()) continue;
    Json d = charts::Line("candidates", points, static_cast<int>(k) + 1);
    d["showLine"] = false;
    page.AddChart(
        "The objective along " + name,
        charts::Chart("scatter", Json::array(), Json::array({d}), name, "objective against the base (%)"),
        {});
  }
  Table table;
  table.header = {"candidate", "players", "constraints", "objective against the base"};
  for (const Json& c : candidates)
    table.AddRow({{(c["base"].get<bool>() ? "(base) " : "") + KnobsText(c["knobs"])},
                  {std::to_string(c["players"].get<std::uint64_t>())},
                  {c["feasible"].get<bool>() ? "kept" : "broken"},
                  {c["base"].get<bool>() ? "" : Interval(c["objective"]["relative"]),
                   c["objective"]["relative"]["low"].is_number() &&
                       (c["objective"]["relative"]["low"].get<double>() > 0 ||
                        c["objective"]["relative"]["high"].get<double>() < 0)}});
  page.AddTable("Every candidate", table);
}

void AddHoldout(ReportPage& page, const Json& tune) {
  const Json& rec = tune["recommendation"];
  if (!rec.contains("holdout")) return;
  page.AddSection("The holdout",
                  "The recommendation and the base on fresh players of another seed: paired 95% intervals of "
                  "the relative difference.");
  Json labels = Json::array(), values = Json::array();
  labels.push_back(tune["space"]["objective"]["label"]);
  const Json& rel = rec["holdout"]["objective"]["relative"];
  values.push_back(rel["low"].is_number()
                       ? Json::array({rel["low"].get<double>() * 100, rel["high"].get<double>() * 100})
                       : Json(nullptr));
  for (const Json& c : rec["holdout"]["constraints"]) {
    labels.push_back(c["label"]);
    const Json& r = c["comparison"]["relative"];
    values.push_back(r["low"].is_number()
                         ? Json::array({r["low"].get<double>() * 100, r["high"].get<double>() * 100})
                         : Json(nullptr));
  }
  Json bar = charts::Bar("95% interval of the relative difference", values, 0);
  Json chart = charts::Chart("bar", labels, Json::array({bar}), "", "relative difference (%)");
  chart["options"]["indexAxis"] = "y";
  Table table;
  table.header = {"figure", "relative difference"};
  for (std::size_t i = 0; i < labels.size(); ++i)
    table.AddRow({{labels[i].get<std::string>()},
                  {Interval(i == 0 ? rel : rec["holdout"]["constraints"][i - 1]["comparison"]["relative"])}});
  page.AddChart("Holdout: the recommendation against the base", chart, table);
  Table robust;
  robust.header = {"population", "objective against the base", "still beats the base"};
  for (const Json& row : tune["robustness"])
    robust.AddRow({{row["scenario"].get<std::string>()},
                   {Interval(row["objective"]["relative"])},
                   {row["beats_base"].get<bool>() ? "yes" : "no", row["beats_base"].get<bool>()}});
  if (!robust.rows.empty()) page.AddTable("Robustness: other populations", robust);
}

}  // namespace

std::string TuneReportHtml(const Json& tune, const std::string& commandLine) {
  ReportPage page(fmt::format("Howl tune: {} candidates, {}", tune["candidates"].size(),
                              tune["recommendation"]["verdict"] == "ship" ? "ship" : "keep the base"));
  AddVerdict(page, tune);
  page.AddFacts({{"Command", commandLine}, {"Build", std::string(BuildCommit())}});
  AddSearchCharts(page, tune);
  AddHoldout(page, tune);
  return page.Html();
}

void WriteTuneReport(const std::filesystem::path& path, const Json& tune, const std::string& commandLine) {
  fleet::WriteWhole(path, TuneReportHtml(tune, commandLine));
}

}  // namespace report
