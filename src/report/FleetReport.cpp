#include "report/FleetReport.h"

#include <fmt/core.h>

#include <stdexcept>
#include <vector>

#include "fleet/output/FleetOutput.h"
#include "report/BuildCommit.h"
#include "report/Charts.h"
#include "report/ReportPage.h"

namespace report {

namespace {

using Json = nlohmann::ordered_json;
using Cell = Table::Cell;

// The formats and thresholds as the figures document names them, and the share each threshold's
// name promises.
constexpr const char* kFormats[] = {"interstitial", "rewarded", "rewarded_interstitial",
                                    "app_open",     "banner",   "mrec"};
constexpr const char* kFormatTitles[] = {"interstitial", "rewarded", "rewarded inter.",
                                         "app-open",     "banner",   "MREC"};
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
    const Json* figures = a.contains("figures") ? &a.at("figures") : &a;
    std::string name = a.contains("name") && a.at("name").is_string()
                           ? a.at("name").get<std::string>()
                           : fmt::format("arm {}", arms.size() + 1);
    arms.push_back({std::move(name), figures});
  }
  return arms;
}

const Json& Field(const Json& row, const char* key) {
  static const Json kNull;
  return row.is_object() && row.contains(key) ? row.at(key) : kNull;
}

// An estimate's part ("value", "low", "high") times `scale`, or null.
Json Part(const Json& estimate, const char* part, double scale = 1) {
  const Json& v = Field(estimate, part);
  return v.is_number() ? Json(v.get<double>() * scale) : Json(nullptr);
}

// "0.123 [0.100, 0.150]", "n/a" when not available.
std::string Text(const Json& estimate, int digits, double scale = 1, const char* unit = "") {
  const Json value = Part(estimate, "value", scale);
  if (value.is_null()) return "n/a";
  std::string s = fmt::format("{:.{}f}{}", value.get<double>(), digits, unit);
  const Json low = Part(estimate, "low", scale), high = Part(estimate, "high", scale);
  if (low.is_number() && high.is_number())
    s += fmt::format(" [{:.{}f}, {:.{}f}]", low.get<double>(), digits, high.get<double>(), digits);
  return s;
}

// A text field, or "" when absent.
std::string Text(const Json& text) {
  return text.is_string() ? text.get<std::string>() : "";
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

// One part of the estimate that `pick` finds in each row.
template <class Pick>
Json Column(const Json& rows, Pick pick, const char* part = "value", double scale = 1) {
  Json out = Json::array();
  for (const Json& row : rows) out.push_back(Part(pick(row), part, scale));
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

class FleetPage {
 public:
  FleetPage(const Json& doc, const RunFacts& facts) : doc_(doc), facts_(facts), arms_(ArmsOf(doc)) {
    cohortDays_ = UsedRows(arms_, "cohort_days", [](const Json& r) { return Field(r, "qualifying") > 0; });
    calendarDays_ = arms_.front().At("calendar_days").size();
    for (const Arm& arm : arms_) {
      calendars_.push_back(Head(arm.At("calendar_days"), calendarDays_));
      cohorts_.push_back(Head(arm.At("cohort_days"), cohortDays_));
      if (calendars_.back().size() != calendarDays_ || cohorts_.back().size() != cohortDays_)
        throw std::invalid_argument("the arms' figures cover different days (arm " + arm.name + ")");
    }
  }

  std::string Html() {
    Header();
    Activity();
    Revenue();
    Impressions();
    Experience();
    Funnel();
    Thresholds();
    if (arms_.size() > 1) Differences();
    return page_.Html();
  }

 private:
  // An arm's rows of the days shown.
  [[nodiscard]] const Json& Cohort(const Arm& arm) const { return cohorts_[Index(arm)]; }
  [[nodiscard]] const Json& Calendar(const Arm& arm) const { return calendars_[Index(arm)]; }
  [[nodiscard]] std::size_t Index(const Arm& arm) const {
    return static_cast<std::size_t>(&arm - arms_.data());
  }
  [[nodiscard]] Json CohortLabels() const {
    Json labels = Json::array();
    for (std::size_t n = 0; n < cohortDays_; ++n) labels.push_back(fmt::format("D{}", n));
    return labels;
  }
  [[nodiscard]] Json CalendarLabels() const { return Numbers(Calendar(arms_.front()), "date"); }
  [[nodiscard]] int Colour(std::size_t arm) const { return static_cast<int>(arm); }

  void Header() {
    const Json& settings = Field(doc_, "settings");
    std::vector<std::pair<std::string, std::string>> facts = {
        {"command", facts_.command},
        {"seed", Number(Field(settings, "seed"))},
        {"players", Number(Field(settings, "players"))},
        {"days", Number(Field(settings, "days"))},
        {"installs spread over days", Number(Field(settings, "installs_over_days"), 1)},
        {"commit", facts_.commit},
    };
    for (const Json& arm : Field(doc_, "arms").is_array() ? Field(doc_, "arms") : Json::array())
      facts.emplace_back(std::string(Unpaired() ? "variant " : "arm ") + Text(Field(arm, "name")),
                         ChangesText(Field(arm, "setup")));
    for (const Arm& arm : arms_) {
      const std::string who = arm.name.empty() ? "" : " (" + arm.name + ")";
      facts.emplace_back("installs" + who, Number(Field(*arm.figures, "installs")));
      facts.emplace_back("revenue" + who, "$" + Number(Field(*arm.figures, "revenue"), 2));
    }
    page_.AddFacts(std::move(facts));
  }

  // Per-arm columns of a table: "arm: title" for each of `titles`.
  [[nodiscard]] std::vector<std::string> Header(const std::string& first,
                                                const std::vector<std::string>& titles) const {
    std::vector<std::string> header{first};
    for (const Arm& arm : arms_)
      for (const std::string& t : titles) header.push_back(arm.Label(t));
    return header;
  }

  // A line per arm of the estimate `pick` finds in each cohort day, with its interval band.
  template <class Pick>
  void CohortCurve(const std::string& title, const std::string& unit, const std::string& note, Pick pick,
                   double scale, int digits, const char* suffix) {
    Json datasets = Json::array();
    Table table{Header("day n", {"players", title}), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = Cohort(arms_[a]);
      datasets.push_back(charts::Line(arms_[a].Label(title), Column(rows, pick, "value", scale), Colour(a)));
      charts::AddBand(datasets, Column(rows, pick, "low", scale), Column(rows, pick, "high", scale),
                      Colour(a));
    }
    for (std::size_t n = 0; n < cohortDays_; ++n) {
      std::vector<Cell> row{{fmt::format("D{}", n)}};
      for (const Arm& arm : arms_) {
        const Json& r = Cohort(arm)[n];
        row.push_back({Number(Field(r, "qualifying"))});
        row.push_back({Text(pick(r), digits, scale, suffix)});
      }
      table.AddRow(std::move(row));
    }
    page_.AddChart(title + " by day n",
                   charts::Chart("line", CohortLabels(), datasets, "player's day n", unit), table, note);
  }

  void Activity() {
    page_.AddSection("Activity");
    Json datasets = Json::array();
    Table table{Header("date (UTC)", {"installs", "DAU", "sessions", "minutes per DAU"}), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = Calendar(arms_[a]);
      datasets.push_back(
          charts::Line(arms_[a].Label("active players (DAU)"), Numbers(rows, "dau"), Colour(a)));
      datasets.push_back(
          charts::Line(arms_[a].Label("installs"), Numbers(rows, "installs"), Colour(a), true));
    }
    for (std::size_t d = 0; d < calendarDays_; ++d) {
      std::vector<Cell> row{{Text(Field(Calendar(arms_.front())[d], "date"))}};
      for (const Arm& arm : arms_) {
        const Json& r = Calendar(arm)[d];
        const Json& dau = Field(r, "dau");
        const Json& minutes = Field(r, "minutes");
        row.push_back({Number(Field(r, "installs"))});
        row.push_back({Number(Field(r, "dau"))});
        row.push_back({Number(Field(r, "sessions"))});
        row.push_back({dau.is_number() && dau.get<double>() > 0 && minutes.is_number()
                           ? fmt::format("{:.1f}", minutes.get<double>() / dau.get<double>())
                           : "n/a"});
      }
      table.AddRow(std::move(row));
    }
    page_.AddChart("Active players by calendar day",
                   charts::Chart("line", CalendarLabels(), datasets, "calendar day (UTC)", "players"), table,
                   "DAU: players with a session under way that day; installs dashed.");
    CohortCurve(
        "Retention", "share of players (%)",
        "Of the players whose day n ended inside the run, the share with a session starting in their day n.",
        [](const Json& r) -> const Json& { return Field(r, "retention"); }, 100, 1, "%");
    CohortCurve(
        "Calendar-day retention", "share of players (%)",
        "Of the players whose n-th calendar day (UTC) after the install's date ended inside the run, the "
        "share with a session on that day, as dashboards count it.",
        [](const Json& r) -> const Json& { return Field(r, "calendar_retention"); }, 100, 1, "%");
  }

  void Revenue() {
    page_.AddSection("Revenue");
    Json datasets = Json::array();
    std::vector<std::string> titles{"ARPDAU ($)"};
    for (const char* f : kFormatTitles) titles.emplace_back(f);
    Table table{Header("date (UTC)", titles), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = Calendar(arms_[a]);
      for (std::size_t f = 0; f < std::size(kFormats); ++f) {
        const char* format = kFormats[f];
        auto pick = [format](const Json& r) -> const Json& {
          return Field(Field(r, "arpdau_by_format"), format);
        };
        datasets.push_back(charts::Bar(arms_[a].Label(kFormatTitles[f]), Column(rows, pick),
                                       static_cast<int>(f), a == 0 ? 0.85 : 0.45,
                                       arms_[a].name.empty() ? "fleet" : arms_[a].name));
      }
    }
    for (std::size_t d = 0; d < calendarDays_; ++d) {
      std::vector<Cell> row{{Text(Field(Calendar(arms_.front())[d], "date"))}};
      for (const Arm& arm : arms_) {
        const Json& r = Calendar(arm)[d];
        row.push_back({Text(Field(r, "arpdau"), 4)});
        for (const char* format : kFormats)
          row.push_back({Text(Field(Field(r, "arpdau_by_format"), format), 4)});
      }
      table.AddRow(std::move(row));
    }
    page_.AddChart(
        "ARPDAU by calendar day, stacked by format",
        charts::Chart("bar", CalendarLabels(), datasets, "calendar day (UTC)", "$ per DAU", true), table,
        arms_.size() > 1 ? "A day's ad revenue / that day's DAU; one stack per arm, in the arms' order."
                         : "A day's ad revenue / that day's DAU.");
    CohortCurve(
        "Revenue per install", "$ per install",
        "The LTV curve: of the players whose day n ended inside the run, revenue from install to the end of "
        "day n, divided by their number; the band is the 95% interval.",
        [](const Json& r) -> const Json& { return Field(r, "revenue_per_install"); }, 1, 4, "");
  }

  void Impressions() {
    page_.AddSection("Impressions");
    Json datasets = Json::array();
    std::vector<std::string> titles(std::begin(kFormatTitles), std::end(kFormatTitles));
    Table table{Header("date (UTC)", titles), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = Calendar(arms_[a]);
      for (std::size_t f = 0; f < std::size(kFormats); ++f) {
        const char* format = kFormats[f];
        auto pick = [format](const Json& r) -> const Json& {
          return Field(Field(r, "impressions_per_dau"), format);
        };
        datasets.push_back(
            charts::Line(arms_[a].Label(kFormatTitles[f]), Column(rows, pick), static_cast<int>(f), a > 0));
      }
    }
    for (std::size_t d = 0; d < calendarDays_; ++d) {
      std::vector<Cell> row{{Text(Field(Calendar(arms_.front())[d], "date"))}};
      for (const Arm& arm : arms_)
        for (const char* format : kFormats)
          row.push_back({Text(Field(Field(Calendar(arm)[d], "impressions_per_dau"), format), 2)});
      table.AddRow(std::move(row));
    }
    page_.AddChart(
        "Impressions per active player by format",
        charts::Chart("line", CalendarLabels(), datasets, "calendar day (UTC)", "impressions per DAU"), table,
        arms_.size() > 1 ? "Shown ads from the decision record; the control solid, other arms dashed."
                         : "Shown ads from the decision record, per player active that day.");
  }

  // One bar per arm for each of `figures` (key, title) of the experience section.
  void ExperienceBars(const std::string& title, const std::string& unit,
                      const std::vector<std::pair<const char*, const char*>>& figures, double scale) {
    Json labels = Json::array(), datasets = Json::array();
    for (const auto& f : figures) labels.push_back(f.second);
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      Json values = Json::array();
      for (const auto& f : figures)
        values.push_back(Part(Field(arms_[a].At("experience"), f.first), "value", scale));
      datasets.push_back(charts::Bar(arms_[a].name.empty() ? title : arms_[a].name, values, Colour(a)));
    }
    Table table{Header("figure", {"value [95% interval]"}), {}};
    for (const auto& f : figures) {
      std::vector<Cell> row{{f.second}};
      for (const Arm& arm : arms_) row.push_back({Text(Field(arm.At("experience"), f.first), 2, scale)});
      table.AddRow(std::move(row));
    }
    page_.AddChart(title, charts::Chart("bar", labels, datasets, "", unit), table);
  }

  void Experience() {
    page_.AddSection("Experience", "Per session: one launch of the app, from scene 0 to the quit.");
    ExperienceBars("Full-screen ads per session", "ads per session",
                   {{"interstitials_per_session", "interstitials per session"},
                    {"full_screen_per_session", "full-screen ads per session"}},
                   1);
    ExperienceBars(
        "Time between full-screen ads", "seconds",
        {{"median_seconds_between_full_screen", "median s from one ad's close to the next's open"}}, 1);
    ExperienceBars("Shares of sessions and offers", "%",
                   {{"early_ad_sessions", "sessions with a full-screen ad in the first 60 s"},
                    {"rewarded_taken_per_offer", "rewarded offers taken"},
                    {"rewarded_completed_per_taken", "rewarded videos completed when taken"}},
                   100);
    Table counts{Header("count", {"value"}), {}};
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
      counts.AddRow(std::move(row));
    }
    page_.AddTable("Counts", counts);
  }

  void Funnel() {
    page_.AddSection("Chapter funnel");
    Json labels = Json::array(), datasets = Json::array();
    for (int k = 1; k <= 10; ++k) labels.push_back(fmt::format("chapter {}", k));
    Table table{Header("chapter", {"won by day 7", "won by the end"}), {}};
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      const Json& rows = arms_[a].At("chapter_funnel");
      auto day7 = [](const Json& r) -> const Json& { return Field(r, "by_day7"); };
      auto end = [](const Json& r) -> const Json& { return Field(r, "by_end"); };
      datasets.push_back(
          charts::Bar(arms_[a].Label("won by day 7"), Column(rows, day7, "value", 100), Colour(a)));
      datasets.push_back(
          charts::Bar(arms_[a].Label("won by the end"), Column(rows, end, "value", 100), Colour(a), 0.35));
    }
    for (std::size_t k = 0; k < arms_.front().At("chapter_funnel").size(); ++k) {
      std::vector<Cell> row{{fmt::format("{}", k + 1)}};
      for (const Arm& arm : arms_) {
        const Json& r = arm.At("chapter_funnel")[k];
        row.push_back({Text(Field(r, "by_day7"), 1, 100, "%")});
        row.push_back({Text(Field(r, "by_end"), 1, 100, "%")});
      }
      table.AddRow(std::move(row));
    }
    page_.AddChart("Share of installs that won each chapter",
                   charts::Chart("bar", labels, datasets, "", "% of installs"), table);
  }

  // The share whose threshold event fired by day n (an estimate), or null when that day is past the run.
  [[nodiscard]] const Json& ShareBy(const Arm& arm, std::size_t day, const char* threshold) const {
    static const Json kNull;
    return day < cohortDays_ ? Field(Field(Cohort(arm)[day], "threshold_shares"), threshold) : kNull;
  }

  void Thresholds() {
    page_.AddSection("LTV thresholds",
                     "The SDK's revenue threshold events fire on its running total; each name promises that "
                     "share of players. Shown: the share whose event fired by day 0 and by the last day n.");
    const std::size_t last = cohortDays_ > 0 ? cohortDays_ - 1 : 0;
    Json labels = Json::array(), promised = Json::array(), datasets = Json::array();
    for (std::size_t t = 0; t < std::size(kThresholds); ++t) {
      labels.push_back(kThresholds[t]);
      promised.push_back(kPromises[t] * 100);
    }
    datasets.push_back(charts::Bar("promised share", promised, 7, 0.6));
    std::vector<std::string> titles{"by D0", fmt::format("by D{}", last),
                                    "day-0 revenue that keeps the promise ($)"};
    Table table{Header("threshold", titles), {}};
    table.header.insert(table.header.begin() + 1, "promised");
    for (std::size_t a = 0; a < arms_.size(); ++a) {
      Json day0 = Json::array(), lastDay = Json::array();
      for (const char* t : kThresholds) {
        day0.push_back(Part(ShareBy(arms_[a], 0, t), "value", 100));
        lastDay.push_back(Part(ShareBy(arms_[a], last, t), "value", 100));
      }
      datasets.push_back(charts::Bar(arms_[a].Label("by D0"), day0, Colour(a)));
      if (last > 0)
        datasets.push_back(charts::Bar(arms_[a].Label(fmt::format("by D{}", last)), lastDay, Colour(a), 0.4));
    }
    for (std::size_t t = 0; t < std::size(kThresholds); ++t) {
      std::vector<Cell> row{{kThresholds[t]}, {fmt::format("{:.0f}%", kPromises[t] * 100)}};
      for (const Arm& arm : arms_) {
        row.push_back({Text(ShareBy(arm, 0, kThresholds[t]), 1, 100, "%")});
        row.push_back({Text(ShareBy(arm, last, kThresholds[t]), 1, 100, "%")});
        row.push_back({Text(Field(Field(*arm.figures, "day0_calibration"), kThresholds[t]), 4)});
      }
      table.AddRow(std::move(row));
    }
    page_.AddChart("Threshold shares against their promises",
                   charts::Chart("bar", labels, datasets, "", "% of players"), table);
  }

  // How a metric of `unit` reads: digits, and the scale and suffix of its value and its difference
  // (shares differ in points).
  struct Unit {
    int digits;
    double scale;
    const char* suffix;
    const char* differenceSuffix;
  };
  static Unit UnitOf(const Json& unit) {
    const std::string name = unit.is_string() ? unit.get<std::string>() : "";
    if (name == "share") return {1, 100, "%", " pts"};
    if (name == "dollars") return {4, 1, "", ""};
    if (name == "seconds") return {1, 1, " s", " s"};
    return {2, 1, "", ""};
  }

  static bool ExcludesZero(const Json& e) {
    const Json low = Part(e, "low"), high = Part(e, "high");
    return low.is_number() && high.is_number() && (low.get<double>() > 0 || high.get<double>() < 0);
  }

  // A comparison of a template's variants (different players) rather than of arms (the same players).
  [[nodiscard]] bool Unpaired() const { return Text(Field(doc_, "pairing")) == "unpaired"; }

  void Differences() {
    const std::string control = arms_.front().name;
    if (Unpaired())
      page_.AddSection("Differences from the reference variant (" + control + ")",
                       "Each variant of the remote configuration template against the reference, its players "
                       "different ones: Welch's interval of each difference, from the two groups' per-player "
                       "values. Highlighted where the 95% interval excludes zero.");
    else
      page_.AddSection("Differences from the control (" + control + ")",
                       "Each arm against the control, played by the same players: the interval of each "
                       "difference comes from the per-player differences. Highlighted where the 95% interval "
                       "excludes zero.");
    const std::string side = Unpaired() ? "variant" : "arm";
    Table table{
        {side, "figure", control, side + "'s value", "difference [95% interval]", "relative [95% interval]"},
        {}};
    std::vector<std::pair<std::string, std::string>> verdicts;
    for (const Json& arm : Field(doc_, "arms")) {
      const Json& metrics = Field(arm, "against_control");
      if (!metrics.is_object()) continue;
      const std::string name = Field(arm, "name").is_string() ? Field(arm, "name").get<std::string>() : "";
      for (const auto& [key, m] : metrics.items()) {
        const Unit u = UnitOf(Field(m, "unit"));
        const Json& difference = Field(m, "difference");
        const Json& relative = Field(m, "relative");
        const std::string label = Field(m, "label").is_string() ? Field(m, "label").get<std::string>() : key;
        table.AddRow({{name},
                      {label},
                      {Text(Field(m, "control"), u.digits, u.scale, u.suffix)},
                      {Text(Field(m, "arm"), u.digits, u.scale, u.suffix)},
                      {Text(difference, u.digits, u.scale, u.differenceSuffix), ExcludesZero(difference)},
                      {Text(relative, 1, 100, "%"), ExcludesZero(relative)}});
      }
      if (Field(arm, "verdict").is_string())
        verdicts.emplace_back(name, Field(arm, "verdict").get<std::string>());
    }
    page_.AddFacts(std::move(verdicts));
    page_.AddTable("Each headline figure", table);
  }

  const Json& doc_;
  const RunFacts& facts_;
  std::vector<Arm> arms_;
  std::size_t cohortDays_ = 0, calendarDays_ = 0;
  std::vector<Json> calendars_, cohorts_;
  ReportPage page_{"Howl fleet report"};
};

}  // namespace

std::string FleetReportHtml(const nlohmann::ordered_json& figures, const RunFacts& facts) {
  if (!figures.is_object()) throw std::invalid_argument("the figures document is not a JSON object");
  return FleetPage(figures, facts).Html();
}

void WriteFleetReport(const std::filesystem::path& path, const nlohmann::ordered_json& figures,
                      const std::string& commandLine) {
  fleet::WriteWhole(path, FleetReportHtml(figures, {commandLine, std::string(BuildCommit())}));
}

}  // namespace report
