#include "report/FleetReport.h"

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "fleet/output/FleetOutput.h"
#include "report/BuildCommit.h"
#include "report/Charts.h"
#include "report/ComparisonSections.h"
#include "report/FigureText.h"
#include "report/ReportPage.h"
#include "report/RunText.h"

namespace report {

namespace {

using Json = nlohmann::ordered_json;
using Cell = Table::Cell;
using namespace figures;

// The formats and networks as the figures document names them, and the thresholds with the share
// each threshold's name promises.
constexpr const char* kFormats[] = {"interstitial", "rewarded", "rewarded_interstitial",
                                    "app_open",     "banner",   "mrec"};
constexpr const char* kFormatTitles[] = {"interstitial", "rewarded", "rewarded inter.",
                                         "app-open",     "banner",   "MREC"};
constexpr const char* kNetworks[] = {"MAX", "AdMob"};
constexpr const char* kThresholds[] = {"AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent",
                                       "AdLTV_OneDay_Top30Percent", "AdLTV_OneDay_Top20Percent",
                                       "AdLTV_OneDay_Top10Percent"};
constexpr double kPromises[] = {0.5, 0.4, 0.3, 0.2, 0.1};

// One arm's figures; a run without arms is one unnamed arm.
struct Arm {
  std::string name;
  const Json* figures;
  [[nodiscard]] std::string Label(const std::string& what) const {
    return name.empty() ? what : name + ": " + what;
  }
  [[nodiscard]] const Json& At(const char* key) const {
    if (!figures->contains(key))
      throw std::invalid_argument(
          fmt::format("the figures{} have no \"{}\"", name.empty() ? "" : " of arm " + name, key));
    return figures->at(key);
  }
};

std::vector<Arm> ArmsOf(const Json& doc) {
  std::vector<Arm> arms;
  const auto listed = doc.find("arms");
  if (listed == doc.end() || !listed->is_array() || listed->empty()) return {{"", &doc}};
  for (const Json& a : *listed) {
    const Json* f = a.contains("figures") ? &a.at("figures") : &a;
    std::string name = a.contains("name") && a.at("name").is_string()
                           ? a.at("name").get<std::string>()
                           : fmt::format("arm {}", arms.size() + 1);
    arms.push_back({std::move(name), f});
  }
  return arms;
}

// An estimate's part kept within 0-100% (an interval of a share can run past either end).
Json SharePart(const Json& estimate, const char* part) {
  const Json v = Part(estimate, part, 100);
  return v.is_number() ? Json(std::clamp(v.get<double>(), 0.0, 100.0)) : v;
}

// What an arm changes: "ads=FILE, remote=FILE", or the fleet's own configuration.
std::string ChangesText(const Json& changes) {
  std::string out;
  if (changes.is_object())
    for (const auto& [key, file] : changes.items())
      if (file.is_string()) out += (out.empty() ? "" : ", ") + key + "=" + file.get<std::string>();
  return out.empty() ? "the fleet's own configuration" : out;
}

std::string Number(const Json& v, int digits = 0) {
  return v.is_number() ? fmt::format("{:.{}f}", v.get<double>(), digits) : "n/a";
}

// One part of the estimate that `pick` finds in each row, shares clamped to 0-100%.
template <class Pick>
Json Column(const Json& rows, Pick pick, const char* part = "value", double scale = 1, bool share = false) {
  Json out = Json::array();
  for (const Json& row : rows)
    out.push_back(share ? SharePart(pick(row), part) : Part(pick(row), part, scale));
  return out;
}

Json Numbers(const Json& rows, const char* key) {
  Json out = Json::array();
  for (const Json& row : rows) out.push_back(Field(row, key));
  return out;
}

// Rows up to the last one any arm has a figure for (`present` says which).
template <class Present>
std::size_t UsedRows(const std::vector<Arm>& arms, const char* key, Present present) {
  std::size_t used = 0;
  for (const Arm& arm : arms) {
    const Json& rows = arm.At(key);
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (present(rows[i])) used = std::max(used, i + 1);
  }
  return used;
}

Json Head(const Json& rows, std::size_t n) {
  Json out = Json::array();
  for (std::size_t i = 0; i < rows.size() && i < n; ++i) out.push_back(rows[i]);
  return out;
}

// "value" and "[low, high]" of an estimate for a tile.
Tile TileOf(const std::string& label, const Unit& unit, const Json& estimate, const std::string& what = "") {
  const Json v = Part(estimate, "value"), lo = Part(estimate, "low"), hi = Part(estimate, "high");
  Tile t{label, v.is_number() ? unit.Format(v.get<double>()) : "n/a", what};
  if (lo.is_number() && hi.is_number())
    t.detail = fmt::format("95%: {} to {}{}", unit.Format(lo.get<double>()), unit.Format(hi.get<double>()),
                           what.empty() ? "" : "; " + what);
  return t;
}

class FleetPage {
 public:
  FleetPage(const Json& doc, const RunFacts& facts)
      : doc_(doc), facts_(facts), arms_(ArmsOf(doc)), comparison_(doc, page_) {
    cohortDays_ = UsedRows(arms_, "cohort_days", [](const Json& r) { return Field(r, "qualifying") > 0; });
    calendarDays_ = arms_.front().At("calendar_days").size();
    for (const Arm& arm : arms_) {
      calendars_.push_back(Head(arm.At("calendar_days"), calendarDays_));
      cohorts_.push_back(Head(arm.At("cohort_days"), cohortDays_));
      if (calendars_.back().size() != calendarDays_ || cohorts_.back().size() != cohortDays_)
        throw std::invalid_argument("the arms' figures cover different days (arm " + arm.name + ")");
    }
    page_ = ReportPage(Title());
  }

  std::string Html() {
    if (arms_.size() > 1) {
      comparison_.Verdicts();
    } else {
      Headline();
    }
    Run();
    if (arms_.size() > 1) comparison_.Differences();
    Retention();
    Revenue();
    AdEconomics();
    Funnel();
    Distributions();
    Experience();
    Activity();
    Thresholds();
    return page_.Html();
  }

 private:
  [[nodiscard]] std::string Title() const {
    if (arms_.size() > 1)
      return (comparison_.Unpaired() ? "Howl template variants: " : "Howl A/B: ") + comparison_.Subject();
    const Json& settings = Field(doc_, "settings");
    const Json& players = Field(settings, "players");
    const Json& days = Field(settings, "days");
    return fmt::format("Howl fleet: {} players × {} days",
                       players.is_number() ? Thousands(players.get<double>()) : "?", Number(days));
  }

  // An arm's rows of the days shown.
  [[nodiscard]] const Json& Cohort(const Arm& arm) const { return cohorts_[Index(arm)]; }
  [[nodiscard]] const Json& Calendar(const Arm& arm) const { return calendars_[Index(arm)]; }
  [[nodiscard]] std::size_t Index(const Arm& arm) const {
    return static_cast<std::size_t>(&arm - arms_.data());
  }
  [[nodiscard]] Json CohortLabels(std::size_t from = 0) const {
    Json labels = Json::array();
    for (std::size_t n = from; n < cohortDays_; ++n) labels.push_back(fmt::format("D{}", n));
    return labels;
  }
  [[nodiscard]] Json CalendarLabels() const { return Numbers(Calendar(arms_.front()), "date"); }
  [[nodiscard]] charts::Style Style(std::size_t arm) const { return charts::ArmStyle(arm); }
  [[nodiscard]] const Json& CohortFigure(const Arm& arm, std::size_t day, const char* key) const {
    static const Json kNull;
    return day < cohortDays_ ? Field(Cohort(arm)[day], key) : kNull;
  }

  // The first screen of a fleet of its own: each headline figure with its interval.
  void Headline() {
    const Arm& arm = arms_.front();
    const Json& f = *arm.figures;
    const Json& calendar = Calendar(arm);
    double dau = 0, lowest = 1e300, highest = 0;
    for (const Json& day : calendar) {
      const double n = Field(day, "dau").is_number() ? Field(day, "dau").get<double>() : 0;
      dau += n;
      lowest = std::min(lowest, n);
      highest = std::max(highest, n);
    }
    const double days = static_cast<double>(std::max<std::size_t>(calendar.size(), 1));
    const Json& spread = Field(Field(doc_, "settings"), "installs_over_days");
    std::vector<Tile> tiles;
    tiles.push_back({"installs", Number(Field(f, "installs")),
                     spread.is_number() && spread.get<double>() > 0
                         ? fmt::format("spread over {:g} days", spread.get<double>())
                         : "all on the first day"});
    if (tiles.back().value != "n/a") tiles.back().value = Thousands(Field(f, "installs").get<double>());
    tiles.push_back(
        {"DAU (mean)", Thousands(dau / days),
         fmt::format("from {} to {} a day", Thousands(calendar.empty() ? 0 : lowest), Thousands(highest))});
    for (std::size_t n : {1, 7, 30})
      tiles.push_back(
          TileOf(fmt::format("D{} retention", n), {Unit::Share}, CohortFigure(arm, n, "retention")));
    const Json& revenue = Field(f, "revenue");
    tiles.push_back(
        {"ARPDAU",
         revenue.is_number() && dau > 0 ? Unit{Unit::Money}.Format(revenue.get<double>() / dau) : "n/a",
         revenue.is_number() ? "revenue " + Unit{Unit::Money}.Format(revenue.get<double>()) + " / player-days"
                             : ""});
    for (std::size_t n : {7, 30})
      tiles.push_back(TileOf(fmt::format("revenue per install D{}", n), {Unit::Money},
                             CohortFigure(arm, n, "revenue_per_install")));
    const Json& experience = Field(f, "experience");
    tiles.push_back(
        TileOf("interstitials per session", {Unit::Count}, Field(experience, "interstitials_per_session")));
    const Json& lost = Field(experience, "rewards_lost");
    const bool anyLost = lost.is_number() && lost.get<double>() > 0;
    tiles.push_back({"rewards lost", Number(lost),
                     anyLost ? "rewarded videos completed without the reward" : "none",
                     anyLost ? Tone::Alert : Tone::Plain});
    page_.AddTiles("headline", tiles);
  }

  void Run() {
    // What was played, open under the first screen's figures; how the page was made, folded.
    std::vector<std::pair<std::string, std::string>> configuration = facts_.configuration;
    for (const Json& arm : Field(doc_, "arms").is_array() ? Field(doc_, "arms") : Json::array())
      configuration.emplace_back(
          std::string(comparison_.Unpaired() ? "variant " : "arm ") + Text(Field(arm, "name")),
          ChangesText(Field(arm, "setup")));
    if (!configuration.empty()) page_.AddFacts(std::move(configuration));
    const Json& settings = Field(doc_, "settings");
    std::vector<std::pair<std::string, std::string>> facts = {
        {"seed", Number(Field(settings, "seed"))},
        {"players", Number(Field(settings, "players"))},
        {"days", Number(Field(settings, "days"))},
        {"installs spread over days", Number(Field(settings, "installs_over_days"), 1)},
        {"commit", facts_.commit},
    };
    for (const Arm& arm : arms_) {
      const std::string who = arm.name.empty() ? "" : " (" + arm.name + ")";
      facts.emplace_back("installs" + who, Number(Field(*arm.figures, "installs")));
      const Json& revenue = Field(*arm.figures, "revenue");
      facts.emplace_back("revenue" + who,
                         revenue.is_number() ? Unit{Unit::Money}.Format(revenue.get<double>()) : "n/a");
    }
    page_.AddRun(facts_.command, std::move(facts));
  }

  // Per-arm columns of a table: "arm: title" for each of `titles`.
  [[nodiscard]] std::vector<std::string> Header(const std::string& first,
                                                const std::vector<std::string>& titles) const {
    std::vector<std::string> header{first};
    for (const Arm& arm : arms_)
      for (const std::string& t : titles) header.push_back(arm.Label(t));
    return header;
  }

  // A line per arm of the estimate `pick` finds in each cohort day from day `from`, with its band.
  template <class Pick>
  void CohortCurve(const std::string& title, const Unit& unit, const std::string& note, Pick pick,
                   std::size_t from) {
    const bool share = unit.kind == Unit::Share;
    const double scale = share ? 100 : 1;
    Json datasets = Json::array();
    Table table{Header("day n", {"players", title}), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json rows = Tail(Cohort(arms_[a]), from);
      datasets.push_back(
          charts::Line(arms_[a].Label(title), Column(rows, pick, "value", scale, share), Style(a)));
      charts::AddBand(datasets, Column(rows, pick, "low", scale, share),
                      Column(rows, pick, "high", scale, share), Style(a).colour,
                      arms_[a].Label("95% interval"));
    }
    for (std::size_t n = from; n < cohortDays_; ++n) {
      std::vector<Cell> row{{fmt::format("D{}", n)}};
      for (const Arm& arm : arms_) {
        const Json& r = Cohort(arm)[n];
        row.push_back({Number(Field(r, "qualifying"))});
        row.push_back({unit.Estimate(pick(r))});
      }
      table.AddRow(std::move(row));
    }
    Json config = charts::Chart("line", CohortLabels(from), datasets, "player's day n", title);
    charts::SetAxisFormat(config, "y", share ? "share" : "money");
    page_.AddChart(title + " by day n", config, table, note);
  }
  static Json Tail(const Json& rows, std::size_t from) {
    Json out = Json::array();
    for (std::size_t i = from; i < rows.size(); ++i) out.push_back(rows[i]);
    return out;
  }

  void Retention() {
    page_.AddSection("Retention and revenue per install");
    CohortCurve(
        "Retention", {Unit::Share},
        "From day 1 (day 0 is every player): of the players whose day n ended inside the run, the share with "
        "a "
        "session starting in their day n.",
        [](const Json& r) -> const Json& { return Field(r, "retention"); },
        std::min<std::size_t>(1, cohortDays_));
    Triangle();
    CohortCurve(
        "Revenue per install", {Unit::Money},
        "The LTV curve: of the players whose day n ended inside the run, revenue from install to the end of "
        "day n, "
        "divided by their number; the band is the 95% interval.",
        [](const Json& r) -> const Json& { return Field(r, "revenue_per_install"); }, 0);
  }

  // The retention triangle, when installs spread over days: install day by day n, shaded by the share.
  void Triangle() {
    const Json& cohorts = Field(*arms_.front().figures, "install_cohorts");
    if (!cohorts.is_array() || cohorts.size() < 2) return;
    std::size_t days = 0;
    for (const Json& c : cohorts) days = std::max(days, Field(c, "retention").size());
    Table table{{"install day", "installs"}, {}};
    for (std::size_t n = 1; n < days; ++n) table.header.push_back(fmt::format("D{}", n));
    double top = 0;
    for (const Json& c : cohorts)
      for (std::size_t n = 1; n < Field(c, "retention").size(); ++n)
        top = std::max(top, Field(c, "retention")[n].get<double>());
    const Json& dates = CalendarLabels();
    for (const Json& c : cohorts) {
      const std::size_t day = Field(c, "install_day").get<std::size_t>();
      std::vector<Cell> row{{day < dates.size() ? Text(dates[day]) : fmt::format("day {}", day)},
                            {Number(Field(c, "installs"))}};
      const Json& retention = Field(c, "retention");
      for (std::size_t n = 1; n < days; ++n)
        row.push_back(n < retention.size() ? Cell{Unit{Unit::Share}.Format(retention[n].get<double>()), false,
                                                  top > 0 ? retention[n].get<double>() / top : 0}
                                           : Cell{""});
      table.AddRow(std::move(row));
    }
    page_.AddTable("Retention by install day", table,
                   std::string(arms_.size() > 1 ? "The control's players: each" : "Each") +
                       " install day's players, the share active on their day n (of those whose day n "
                       "ended inside the run), deeper blue for more.");
  }

  void Revenue() {
    page_.AddSection("Revenue by calendar day");
    Json datasets = Json::array();
    Table table{Header("date (UTC)", {"ARPDAU [95% interval]"}), {}};
    auto pick = [](const Json& r) -> const Json& { return Field(r, "arpdau"); };
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = Calendar(arms_[a]);
      datasets.push_back(charts::Line(arms_[a].Label("ARPDAU"), Column(rows, pick), Style(a)));
      charts::AddBand(datasets, Column(rows, pick, "low"), Column(rows, pick, "high"), Style(a).colour,
                      arms_[a].Label("95% interval"));
    }
    for (std::size_t d = 0; d < calendarDays_; ++d) {
      std::vector<Cell> row{{Text(Field(Calendar(arms_.front())[d], "date"))}};
      for (const Arm& arm : arms_)
        row.push_back({Unit{Unit::Money}.Estimate(Field(Calendar(arm)[d], "arpdau"))});
      table.AddRow(std::move(row));
    }
    Json config = charts::Chart("line", CalendarLabels(), datasets, "calendar day (UTC)", "$ per DAU");
    charts::SetAxisFormat(config, "y", "money");
    page_.AddChart("ARPDAU by calendar day", config, table, "A day's ad revenue / that day's DAU.");
    ByFormat("ARPDAU by format", "arpdau_by_format", "money",
             "A day's revenue of each format / that day's DAU.");
  }

  // Small multiples: one chart per format of the figure `key` by calendar day, the arms overlaid.
  void ByFormat(const std::string& title, const char* key, const std::string& format,
                const std::string& note) {
    std::vector<std::pair<std::string, Json>> small;
    std::string none;
    for (std::size_t f = 0; f < std::size(kFormats); ++f) {
      const char* name = kFormats[f];
      auto pick = [key, name](const Json& r) -> const Json& { return Field(Field(r, key), name); };
      Json datasets = Json::array();
      const bool share = format == "share";
      for (std::size_t a = 0; a < arms_.size(); ++a)
        datasets.push_back(
            charts::Line(arms_[a].Label(kFormatTitles[f]),
                         Column(Calendar(arms_[a]), pick, "value", share ? 100 : 1, share),
                         arms_.size() > 1 ? Style(a) : charts::Style{charts::FormatColour(f), {}}));
      const bool any = std::any_of(datasets.begin(), datasets.end(), [](const Json& d) {
        return std::any_of(d["data"].begin(), d["data"].end(), [](const Json& v) { return !v.is_null(); });
      });
      if (!any) {
        none += std::string(none.empty() ? "" : ", ") + kFormatTitles[f];
        continue;
      }
      Json config = charts::Chart("line", CalendarLabels(), datasets, "", "");
      // The arms' key once, over the first chart; the dates across without turning.
      config["options"]["plugins"]["legend"] = {{"display", arms_.size() > 1 && small.empty()}};
      config["options"]["scales"]["x"]["ticks"] = {{"maxRotation", 0}, {"autoSkipPadding", 12}};
      charts::SetAxisFormat(config, "y", format);
      small.emplace_back(kFormatTitles[f], std::move(config));
    }
    page_.AddSmallCharts(title, std::move(small), {},
                         none.empty() ? note : note + " No figures for: " + none + ".");
  }

  // The mean over the run's days of the estimate that `pick` finds, each day weighted by its DAU.
  template <class Pick>
  [[nodiscard]] Json Weighted(const Arm& arm, Pick pick) const {
    double sum = 0, weight = 0;
    for (const Json& day : Calendar(arm)) {
      const Json v = Part(pick(day), "value");
      const Json& dau = Field(day, "dau");
      if (!v.is_number() || !dau.is_number()) continue;
      sum += v.get<double>() * dau.get<double>();
      weight += dau.get<double>();
    }
    return weight > 0 ? Json{{"value", sum / weight}} : Json(nullptr);
  }

  void AdEconomics() {
    page_.AddSection("Ad economics",
                     "Over the run's days, each day weighted by its DAU: fill rate (requests the "
                     "networks filled), show rate (shows of the ads loaded), eCPM by network, "
                     "impressions per DAU and the revenue each format made.");
    Table formats{Header("format", {"fill rate", "show rate", "impressions per DAU", "revenue"}), {}};
    Table networks{Header("format", {"eCPM MAX", "eCPM AdMob"}), {}};
    for (std::size_t f = 0; f < std::size(kFormats); ++f) {
      const char* name = kFormats[f];
      auto of = [name](const char* key) {
        return [key, name](const Json& r) -> const Json& { return Field(Field(r, key), name); };
      };
      std::vector<Cell> row{{kFormatTitles[f]}}, ecpm{{kFormatTitles[f]}};
      for (const Arm& arm : arms_) {
        row.push_back({Unit{Unit::Share}.Estimate(Weighted(arm, of("fill_rate")))});
        row.push_back({Unit{Unit::Share}.Estimate(Weighted(arm, of("show_rate")))});
        row.push_back({Unit{Unit::Count}.Estimate(Weighted(arm, of("impressions_per_dau")))});
        double revenue = 0;
        for (const Json& day : Calendar(arm)) {
          const Json v = Part(of("arpdau_by_format")(day), "value");
          if (v.is_number() && Field(day, "dau").is_number())
            revenue += v.get<double>() * Field(day, "dau").get<double>();
        }
        row.push_back({Unit{Unit::Money}.Format(revenue)});
        for (const char* network : kNetworks)
          ecpm.push_back(
              {Unit{Unit::Money}.Estimate(Weighted(arm, [name, network](const Json& r) -> const Json& {
                return Field(Field(Field(r, "ecpm"), name), network);
              }))});
      }
      formats.AddRow(std::move(row));
      networks.AddRow(std::move(ecpm));
    }
    page_.AddTable("By format", formats);
    page_.AddTable("eCPM by format and network", networks,
                   "Revenue per thousand impressions each network paid.");
    ByFormat("Impressions per DAU by format", "impressions_per_dau", "count",
             "Shown ads per player active that day.");
    ByFormat("Fill rate by format", "fill_rate", "share", "Requests the networks filled, by day.");
  }

  void Funnel() {
    page_.AddSection("Chapter funnel");
    Json labels = Json::array(), datasets = Json::array();
    for (int k = 1; k <= 10; ++k) labels.push_back(fmt::format("chapter {}", k));
    Table table{Header("chapter", {"won by day 7", "won by the end", "of the chapter before"}), {}};
    auto day7 = [](const Json& r) -> const Json& { return Field(r, "by_day7"); };
    auto end = [](const Json& r) -> const Json& { return Field(r, "by_end"); };
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = arms_[a].At("chapter_funnel");
      datasets.push_back(
          charts::Line(arms_[a].Label("won by the end"), Column(rows, end, "value", 100, true), Style(a)));
      datasets.back()["type"] = "line";
    }
    std::string drop;
    double largest = 0;
    const Json& rows = arms_.front().At("chapter_funnel");
    for (std::size_t k = 0; k < rows.size(); ++k) {
      std::vector<Cell> row{{fmt::format("{}", k + 1)}};
      for (const Arm& arm : arms_) {
        const Json& r = arm.At("chapter_funnel")[k];
        row.push_back({Unit{Unit::Share}.Estimate(Field(r, "by_day7"))});
        row.push_back({Unit{Unit::Share}.Estimate(Field(r, "by_end"))});
        const Json now = Part(Field(r, "by_end"), "value");
        const Json before =
            k ? Part(Field(arm.At("chapter_funnel")[k - 1], "by_end"), "value") : Json(nullptr);
        const bool step = now.is_number() && before.is_number() && before.get<double>() > 0;
        row.push_back({step ? Unit{Unit::Share}.Format(now.get<double>() / before.get<double>()) : ""});
        // Under each chapter's name, the step from the one before (the first arm's).
        if (step && &arm == &arms_.front() && k < labels.size())
          labels[k] = {
              fmt::format("chapter {}", k + 1),
              Unit{Unit::Share}.Format(now.get<double>() / before.get<double>()) + " of the one before"};
        if (step && &arm == &arms_.front() && before.get<double>() - now.get<double>() > largest) {
          largest = before.get<double>() - now.get<double>();
          drop = fmt::format(
              "The largest drop: from chapter {} to chapter {}, {:.1f}% of installs ({} of those who "
              "won chapter {} did not win the next).",
              k, k + 1, largest * 100, Unit{Unit::Share}.Format(1 - now.get<double>() / before.get<double>()),
              k);
        }
      }
      table.AddRow(std::move(row));
    }
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& r = arms_[a].At("chapter_funnel");
      datasets.push_back(charts::Bar(arms_[a].Label("won by day 7"), Column(r, day7, "value", 100, true),
                                     Style(a).colour, 0.35));
    }
    Json config = charts::Chart("bar", labels, datasets, "", "% of installs");
    charts::SetAxisFormat(config, "y", "share");
    page_.AddChart("Share of installs that won each chapter", config, table,
                   drop.empty() ? "Each step: the share of installs that won the chapter." : drop);
  }

  // The spread behind the means, as histograms side by side, the arms' bars next to each other.
  void Distributions() {
    const struct {
      const char* key;
      const char* title;
      const char* counted;
      Unit unit;
    } kinds[] = {{"revenue_per_player", "revenue per player", "players", {Unit::Money}},
                 {"session_minutes", "session length (minutes)", "sessions", {Unit::Count}},
                 {"sessions_per_active_day", "sessions per active day", "player-days", {Unit::Count}}};
    std::vector<std::pair<std::string, Json>> small;
    for (const auto& kind : kinds) {
      const Json& first = Field(Field(*arms_.front().figures, "distributions"), kind.key);
      const Json& edges = Field(first, "edges");
      if (!edges.is_array() || edges.empty()) continue;
      Json labels = Json::array(), datasets = Json::array();
      // "$0.01-$0.02", "2-5"; whole numbers of sessions as "6-7"; the last bin open: "$5+".
      const bool whole = std::string(kind.key) == "sessions_per_active_day";
      auto text = [&](double v) {
        return (kind.unit.kind == Unit::Money ? "$" : "") + fmt::format("{:g}", v);
      };
      for (std::size_t i = 0; i < edges.size(); ++i) {
        const double low = edges[i].get<double>();
        const double high = i + 1 < edges.size() ? edges[i + 1].get<double>() - (whole ? 1 : 0) : low;
        labels.push_back(i + 1 == edges.size() ? text(low) + "+"
                         : high == low         ? text(low)
                                               : text(low) + "-" + text(high));
      }
      for (std::size_t a = 0; a < arms_.size(); ++a)
        datasets.push_back(charts::Bar(
            arms_[a].Label(kind.counted),
            Field(Field(Field(*arms_[a].figures, "distributions"), kind.key), "counts"), Style(a).colour));
      Json config = charts::Chart("bar", labels, datasets, "", kind.counted);
      config["options"]["plugins"]["legend"] = {{"display", arms_.size() > 1 && small.empty()}};
      small.emplace_back(kind.title, std::move(config));
    }
    if (small.empty()) return;
    page_.AddSection("Distributions");
    page_.AddSmallCharts("The spread behind the means", std::move(small), {},
                         "How many players by their revenue over the run, sessions by their length, and "
                         "active player-days by their number of sessions.");
  }

  void Experience() {
    page_.AddSection("Experience", "Per session: one launch of the app, from scene 0 to the quit.");
    const std::pair<const char*, const char*> counts[] = {
        {"interstitials_per_session", "interstitials per session"},
        {"full_screen_per_session", "full-screen ads per session"}};
    const std::pair<const char*, const char*> seconds[] = {
        {"median_seconds_between_full_screen", "median time between full-screen ads"}};
    const std::pair<const char*, const char*> shares[] = {
        {"early_ad_sessions", "sessions with a full-screen ad in the first 60 s"},
        {"rewarded_taken_per_offer", "rewarded offers taken"},
        {"rewarded_completed_per_taken", "rewarded videos completed when taken"}};
    Whiskers("Ads per session", {Unit::Count}, counts);
    Whiskers("Time between full-screen ads", {Unit::Seconds}, seconds);
    Whiskers("Shares of sessions and offers", {Unit::Share}, shares);
    Table table{Header("count", {"value"}), {}};
    for (const auto& [key, title] : std::vector<std::pair<const char*, const char*>>{
             {"sessions", "sessions"},
             {"rewarded_offers", "rewarded offers"},
             {"rewarded_taken", "rewarded taken"},
             {"rewarded_completed", "rewarded completed"},
             {"rewards_lost", "rewards lost (completed without the reward)"}}) {
      std::vector<Cell> row{{title}};
      for (const Arm& arm : arms_) {
        const Json& v = Field(arm.At("experience"), key);
        row.push_back(
            {Number(v), std::string(key) == "rewards_lost" && v.is_number() && v.get<double>() > 0});
      }
      table.AddRow(std::move(row));
    }
    page_.AddTable("Counts", table);
  }

  // Dot-and-whisker rows: each figure of `figures`, one row per arm, on one scale from 0.
  template <std::size_t N>
  void Whiskers(const std::string& title, const Unit& unit,
                const std::pair<const char*, const char*> (&figures)[N]) {
    std::vector<Whisker> rows;
    double top = unit.kind == Unit::Share ? 1 : 0;
    for (const auto& [key, label] : figures)
      for (std::size_t a = 0; a < arms_.size(); ++a) {
        const Json& e = Field(arms_[a].At("experience"), key);
        Whisker w;
        w.label = arms_.size() > 1 ? arms_[a].name + ": " + label : label;
        w.text = unit.Estimate(e);
        w.colour = charts::Colour(Style(a).colour);
        w.available = Part(e, "value").is_number();
        w.interval = Part(e, "low").is_number() && Part(e, "high").is_number();
        if (w.available) w.value = Part(e, "value").get<double>();
        if (w.interval) {
          w.low = Part(e, "low").get<double>();
          w.high = Part(e, "high").get<double>();
        }
        if (unit.kind != Unit::Share) top = std::max(top, (w.interval ? w.high : w.value) * 1.1);
        rows.push_back(std::move(w));
      }
    page_.AddWhiskers(title, rows, 0, top,
                      unit.kind == Unit::Share
                          ? "The dot is the figure, the line its 95% interval, on a scale of 0-100%."
                          : "The dot is the figure, the line its 95% interval; the scale starts at 0.");
  }

  void Activity() {
    page_.AddSection("Activity");
    Json datasets = Json::array();
    Table table{Header("date (UTC)", {"installs", "DAU", "sessions", "minutes per DAU"}), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = Calendar(arms_[a]);
      datasets.push_back(
          charts::Line(arms_[a].Label("active players (DAU)"), Numbers(rows, "dau"), Style(a)));
      if (a == 0)
        datasets.push_back(
            charts::Line("installs", Numbers(rows, "installs"), charts::FormatColour(5), true));
    }
    for (std::size_t d = 0; d < calendarDays_; ++d) {
      std::vector<Cell> row{{Text(Field(Calendar(arms_.front())[d], "date"))}};
      for (const Arm& arm : arms_) {
        const Json& r = Calendar(arm)[d];
        const Json& dau = Field(r, "dau");
        const Json& minutes = Field(r, "minutes");
        row.push_back({Number(Field(r, "installs"))});
        row.push_back({Number(dau)});
        row.push_back({Number(Field(r, "sessions"))});
        row.push_back({dau.is_number() && dau.get<double>() > 0 && minutes.is_number()
                           ? fmt::format("{:.1f}", minutes.get<double>() / dau.get<double>())
                           : "n/a"});
      }
      table.AddRow(std::move(row));
    }
    page_.AddChart("Active players by calendar day",
                   charts::Chart("line", CalendarLabels(), datasets, "calendar day (UTC)", "players"), table,
                   arms_.size() > 1 ? "DAU: players with a session starting that day; installs dashed (the "
                                      "same players in every arm)."
                                    : "DAU: players with a session starting that day; installs dashed.");
  }

  void Thresholds() {
    page_.AddSection(
        "LTV thresholds",
        "The SDK's revenue threshold events fire on its running total; each name promises that share "
        "of players. Shown: the share whose event fired by day 0 and by the last day n.");
    const std::size_t last = cohortDays_ > 0 ? cohortDays_ - 1 : 0;
    Json labels = Json::array(), promised = Json::array(), datasets = Json::array();
    for (std::size_t t = 0; t < std::size(kThresholds); ++t) {
      labels.push_back(kThresholds[t]);
      promised.push_back(kPromises[t] * 100);
    }
    datasets.push_back(charts::Bar("promised share", promised, 7, 0.6));
    Table table{
        Header("threshold", {"by D0", fmt::format("by D{}", last), "day-0 revenue that keeps the promise"}),
        {}};
    table.header.insert(table.header.begin() + 1, "promised");
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      Json day0 = Json::array(), lastDay = Json::array();
      for (const char* t : kThresholds) {
        day0.push_back(SharePart(Field(CohortFigure(arms_[a], 0, "threshold_shares"), t), "value"));
        lastDay.push_back(SharePart(Field(CohortFigure(arms_[a], last, "threshold_shares"), t), "value"));
      }
      datasets.push_back(charts::Bar(arms_[a].Label("by D0"), day0, Style(a).colour));
      if (last > 0) {
        Json d = charts::Bar(arms_[a].Label(fmt::format("by D{}", last)), lastDay, Style(a).colour, 0.4);
        d["borderDash"] = {3, 2};
        datasets.push_back(std::move(d));
      }
    }
    for (std::size_t t = 0; t < std::size(kThresholds); ++t) {
      std::vector<Cell> row{{kThresholds[t]}, {fmt::format("{:.0f}%", kPromises[t] * 100)}};
      for (const Arm& arm : arms_) {
        row.push_back(
            {Unit{Unit::Share}.Estimate(Field(CohortFigure(arm, 0, "threshold_shares"), kThresholds[t]))});
        row.push_back(
            {Unit{Unit::Share}.Estimate(Field(CohortFigure(arm, last, "threshold_shares"), kThresholds[t]))});
        row.push_back(
            {Unit{Unit::Money}.Estimate(Field(Field(*arm.figures, "day0_calibration"), kThresholds[t]))});
      }
      table.AddRow(std::move(row));
    }
    Json config = charts::Chart("bar", labels, datasets, "", "% of players");
    charts::SetAxisFormat(config, "y", "share");
    page_.AddChart("Threshold shares against their promises", config, table);
  }

  const Json& doc_;
  const RunFacts& facts_;
  std::vector<Arm> arms_;
  ReportPage page_{""};
  ComparisonSections comparison_;
  std::size_t cohortDays_ = 0, calendarDays_ = 0;
  std::vector<Json> calendars_, cohorts_;
};

}  // namespace

std::string FleetReportHtml(const nlohmann::ordered_json& figures, const RunFacts& facts) {
  if (!figures.is_object()) throw std::invalid_argument("the figures document is not a JSON object");
  return FleetPage(figures, facts).Html();
}

void WriteFleetReport(const std::filesystem::path& path, const nlohmann::ordered_json& figures,
                      const std::string& commandLine,
                      const std::vector<std::pair<std::string, std::string>>& configuration) {
  fleet::WriteWhole(path, FleetReportHtml(figures, {RelativeCommand(commandLine), std::string(BuildCommit()),
                                                    configuration}));
}

}  // namespace report
