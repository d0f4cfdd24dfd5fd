/*
 * Builds the page's comparison of arms: verdict cards, a chart of relative differences, a chart of
 * revenue differences by cohort day and a table of the compared figures. The constructor walks the
 * arms once and keeps those that carry a comparison; the sections then loop over that list and
 * look figures up by key. An absent key yields null, which becomes a gap in a chart and "n/a" in
 * text, so a figure that only some arms have needs no special case. Document and page are held by
 * reference and must outlive the object.
 */
#include "report/ComparisonSections.h"

#include <fmt/core.h>

#include <cmath>

#include "report/Charts.h"
#include "report/FigureText.h"

namespace report {

namespace {

using Json = nlohmann::ordered_json;
using namespace figures;

// The primary figure: revenue per install at the longest cohort day the run reached, else ARPDAU.
constexpr const char* kPrimary[] = {"revenue_per_install_d30", "revenue_per_install_d7",
                                    "revenue_per_install_d1", "arpdau"};
// The guardrails (the first available of each group) and the direction that is good for each.
struct Guardrail {
  std::vector<const char*> keys;
  int good;  // +1: more is better, -1: less is better
};
const Guardrail kGuardrails[] = {{{"retention_d7", "retention_d1"}, +1},
                                 {{"interstitials_per_session"}, -1},
                                 {{"median_seconds_between_full_screen"}, +1}};
constexpr const char* kCohortDays[] = {"revenue_per_install_d1", "revenue_per_install_d7",
                                       "revenue_per_install_d30"};
constexpr const char* kCohortLabels[] = {"D1", "D7", "D30"};

// Both lookups fall back to a null that outlives the call, so the reference stays valid where the
// arm has no such figure; otherwise it points into the document.
const Json& Metric(const Json& arm, const char* key) {
  return Field(Field(arm, "against_control"), key);
}

bool Available(const Json& metric) {
  return Part(Field(metric, "difference"), "value").is_number();
}

Tone ToneOf(const Json& difference, int good) {
  if (!ExcludesZero(difference)) return Tone::NoEvidence;
  return Part(difference, "value").get<double>() * good > 0 ? Tone::Better : Tone::Worse;
}

const char* ToneWord(Tone tone) {
  return tone == Tone::Better ? "better" : tone == Tone::Worse ? "worse" : "no evidence";
}

std::string ValueOf(const Unit& unit, const Json& estimate) {
  const Json v = Part(estimate, "value");
  return v.is_number() ? unit.Format(v.get<double>()) : "n/a";
}

// `metric` must have passed Available, since ToneOf reads the value as a number. A share that
// differs by 0.0025 [0.0003, 0.0047] with good +1 opens with "better: +0.25 pts [+0.03, +0.47]";
// the arm's own value then comes before the control's.
Card::Line LineOf(const Json& metric, const std::string& key, int good) {
  const Unit unit = Unit::Of(Field(metric, "unit"));
  const Json& difference = Field(metric, "difference");
  const Tone tone = ToneOf(difference, good);
  const std::string label = Text(Field(metric, "label")).empty() ? key : Text(Field(metric, "label"));
  return {label,
          fmt::format("{}: {} (relative {}); {} against {}", ToneWord(tone), unit.Difference(difference),
                      RelativeText(Field(metric, "relative")), ValueOf(unit, Field(metric, "arm")),
                      ValueOf(unit, Field(metric, "control"))),
          tone};
}

// Figures the forest plot leaves to the full table: one per chapter and per format.
bool Headline(const std::string& key) {
  // A dot in the key is what marks such a figure. FullTable does not filter, so a key with a dot
  // still shows there.
  return key.find('.') == std::string::npos;
}

}  // namespace

// Arm 0 is the control, so the scan starts at 1. A kept arm records its place in the document, not
// in the list: if arm 1 has no comparison, arm 2 comes first in `compared_` but keeps index 2, and
// with it its style on the charts.
ComparisonSections::ComparisonSections(const Json& doc, ReportPage& page) : doc_(doc), page_(page) {
  const Json& arms = Field(doc, "arms");
  control_ = arms.is_array() && !arms.empty() ? Text(Field(arms[0], "name")) : "";
  for (std::size_t a = 1; arms.is_array() && a < arms.size(); ++a)
    if (Field(arms[a], "against_control").is_object())
      compared_.push_back({a, Text(Field(arms[a], "name")), &arms[a]});
}

bool ComparisonSections::Unpaired() const {
  return Text(Field(doc_, "pairing")) == "unpaired";
}

std::string ComparisonSections::Subject() const {
  std::string names;
  for (const Compared& c : compared_) names += (names.empty() ? "" : ", ") + c.name;
  return names + " against " + control_;
}

std::string ComparisonSections::PowerNote(const Compared& c, const char* key) const {
  // Welch's interval gives the standard error; the players each side a two-sided 5% test needs to
  // find this effect 80% of the time follow from it.
  const Json& d = Field(Metric(*c.arm, key), "difference");
  const Json& players = Field(*c.arm, "players");
  const Json& controlPlayers = Field(Field(doc_, "arms")[0], "players");
  // An empty string tells VerdictCard to add no note. The value is not tested here, so `key` must
  // be one that passed Available.
  if (!Part(d, "low").is_number() || !Part(d, "high").is_number()) return "";
  if (!players.is_number() || !controlPlayers.is_number()) return "";
  const double effect = std::fabs(Part(d, "value").get<double>());
  // A 95% interval reaches 1.96 standard errors to each side, so its full width is divided by
  // 3.92.
  const double se = (Part(d, "high").get<double>() - Part(d, "low").get<double>()) / (2 * 1.96);
  const double n1 = players.get<double>(), n2 = controlPlayers.get<double>();
  // A zero effect or an empty side would divide by 0 below, and a zero spread would ask for 0
  // players.
  if (effect <= 0 || se <= 0 || n1 <= 0 || n2 <= 0)
    return "No effect observed: no number of players would show it.";
  // The squared error is variance * (1/n1 + 1/n2), so the division leaves the variance of one
  // player's value, taken as equal on both sides. An effect of 0.01 [-0.01, 0.03] with 1,000
  // players each gives se 0.0102, variance 0.0521 and a need of 8,173 a side; at the same
  // variance, half the effect needs four times as many.
  const double variance = se * se / (1 / n1 + 1 / n2);
  const double needed = std::ceil(2 * std::pow(1.959964 + 0.841621, 2) * variance / (effect * effect));
  return fmt::format(
      "A live test needs about {} players each side to find this effect at 80% power "
      "(this one had {} and {}).",
      Thousands(needed), Thousands(n2), Thousands(n1));
}

Card ComparisonSections::VerdictCard(const Compared& c) const {
  Card card{"Verdict: " + c.name + " against " + control_, {}, {}};
  const char* primary = nullptr;
  // The `!primary` test makes the first match stick: with no day-30 difference but days 7 and 1
  // present, day 7 is the primary.
  for (const char* key : kPrimary)
    if (!primary && Available(Metric(*c.arm, key))) primary = key;
  if (primary) {
    Card::Line line = LineOf(Metric(*c.arm, primary), primary, +1);
    line.label = "Primary: " + line.label;
    card.lines.push_back(std::move(line));
  } else {
    card.lines.push_back({"Primary:", "no revenue figure with an interval", Tone::NoEvidence});
  }
  for (const Guardrail& g : kGuardrails)
    for (const char* key : g.keys)
      if (Available(Metric(*c.arm, key))) {
        card.lines.push_back(LineOf(Metric(*c.arm, key), key, g.good));
        break;
      }
  int compared = 0, excluding = 0;
  // Counts per-chapter and per-format figures too. With 95% intervals about 1 in 20 would exclude
  // 0 by chance even where nothing differs, so the second count means something only beside the
  // first.
  for (const auto& [key, m] : Field(*c.arm, "against_control").items()) {
    if (!Available(m)) continue;
    ++compared;
    if (ExcludesZero(Field(m, "difference"))) ++excluding;
  }
  card.notes.push_back(
      fmt::format("{} figures compared, {} with a 95% interval that excludes 0.", compared, excluding));
  card.notes.push_back(Unpaired() ? "Different players on each side (Welch's intervals), as in a live test."
                                  : "The same players played each arm: intervals of the paired differences.");
  // PowerNote's arithmetic is for two separate groups, so paired arms get no such note.
  if (Unpaired() && primary) {
    const std::string power = PowerNote(c, primary);
    if (!power.empty()) card.notes.push_back(power);
  }
  return card;
}

void ComparisonSections::Verdicts() {
  std::vector<Card> cards;
  for (const Compared& c : compared_) cards.push_back(VerdictCard(c));
  page_.AddCards("verdicts", cards);
  page_.AddNote(
      "Better, worse or no evidence by the direction good for each figure: more revenue, retention "
      "and time between full-screen ads, fewer interstitials per session.");
}

void ComparisonSections::Differences() {
  page_.AddSection(Unpaired() ? "Against the reference variant (" + control_ + ")"
                              : "Against the control (" + control_ + ")");
  Forest();
  RevenueByDay();
  FullTable();
}

void ComparisonSections::Forest() {
  if (compared_.empty()) return;
  // The first compared arm sets the rows and their order. The other arms are read by the same
  // keys, so all series line up: a key they lack becomes null, and a key only they have is left to
  // FullTable.
  std::vector<std::string> keys;
  Json labels = Json::array();
  for (const auto& [key, m] : Field(*compared_.front().arm, "against_control").items())
    if (Headline(key)) {
      keys.push_back(key);
      labels.push_back(Text(Field(m, "label")).empty() ? key : Text(Field(m, "label")));
    }
  Json datasets = Json::array();
  for (const Compared& c : compared_) {
    Json spans = Json::array(), dots = Json::array();
    for (const std::string& key : keys) {
      const Json& r = Field(Metric(*c.arm, key.c_str()), "relative");
      const Json low = Part(r, "low", 100), high = Part(r, "high", 100);
      // A pair makes Chart.js draw a floating bar from low to high. Fractions become percent, so
      // 0.045 and 0.064 give [4.5, 6.4]; with either bound missing the whole span is null.
      spans.push_back(low.is_number() && high.is_number() ? Json::array({low, high}) : Json(nullptr));
      dots.push_back(Part(r, "value", 100));
    }
    const charts::Style style = charts::ArmStyle(c.index);
    Json d = charts::Bar(c.name + ": relative difference, 95% interval", spans, style.colour, 0.55);
    // The point values travel beside the spans, one per row with nulls kept, so index i means the
    // same figure in both.
    d["dots"] = dots;
    d["barPercentage"] = 0.5;
    d["categoryPercentage"] = 0.9;
    datasets.push_back(std::move(d));
  }
  Json config = charts::Chart("bar", labels, datasets, "relative difference (%)", "");
  // Lays the bars on their side: names go on y and values on x, which is why the format and the
  // zero line below are set for x.
  config["options"]["indexAxis"] = "y";
  config["options"]["interaction"] = {{"mode", "nearest"}, {"intersect", true}};
  config["options"]["scales"]["y"].erase("beginAtZero");
  charts::SetAxisFormat(config, "x", "relative");
  charts::MarkDifferences(config, "x");
  page_.AddChart(
      "Each headline figure against " + control_, config, {},
      "The relative difference of each figure (dot) with its 95% interval (bar); the black line is "
      "no difference. An interval clear of the line is evidence of a difference.");
}

void ComparisonSections::RevenueByDay() {
  if (compared_.empty()) return;
  std::size_t days = 0;
  // Finds the last day that some arm has a figure for. With D1 and D7 but no D30, `days` is 2 and
  // the chart ends at D7; a day missing before the last stays as a gap.
  for (const Compared& c : compared_)
    for (std::size_t k = 0; k < std::size(kCohortDays); ++k)
      if (Available(Metric(*c.arm, kCohortDays[k]))) days = std::max(days, k + 1);
  if (days == 0) return;
  Json labels = Json::array(), datasets = Json::array();
  for (std::size_t k = 0; k < days; ++k) labels.push_back(kCohortLabels[k]);
  Table table{{"arm", "day n", "difference [95% interval]", "relative [95% interval]"}, {}};
  for (const Compared& c : compared_) {
    Json value = Json::array(), low = Json::array(), high = Json::array();
    for (std::size_t k = 0; k < days; ++k) {
      const Json& m = Metric(*c.arm, kCohortDays[k]);
      value.push_back(Part(Field(m, "difference"), "value"));
      low.push_back(Part(Field(m, "difference"), "low"));
      high.push_back(Part(Field(m, "difference"), "high"));
      table.AddRow(
          {{c.name},
           {kCohortLabels[k]},
           {Unit{Unit::Money}.Difference(Field(m, "difference")), ExcludesZero(Field(m, "difference"))},
           {RelativeText(Field(m, "relative"))}});
    }
    const charts::Style style = charts::ArmStyle(c.index);
    datasets.push_back(charts::Line(c.name + ": difference in revenue per install", value, style));
    charts::AddBand(datasets, low, high, style.colour, c.name + ": 95% interval of the difference");
  }
  Json config = charts::Chart("line", labels, datasets, "player's day n", "difference, $ per install");
  charts::SetAxisFormat(config, "y", "money");
  charts::MarkDifferences(config, "y");
  page_.AddChart(
      "Revenue per install against " + control_ + " by cohort day", config, table,
      Unpaired()
          ? "The difference itself with its Welch interval: the variants' own bands overlap even where "
            "this interval is clear of 0."
          : "The difference measured player by player, with its paired interval. Each arm's own band "
            "(below) is wide because players differ from one another; the same players' difference "
            "is far narrower, so the bands can overlap where the difference is clearly not 0.");
}

void ComparisonSections::FullTable() {
  const std::string side = Unpaired() ? "variant" : "arm";
  Table table{
      {side, "figure", control_, side + "'s value", "difference [95% interval]", "relative [95% interval]"},
      {}};
  // Each arm is listed by its own keys, so a figure that one arm alone has appears too. The two
  // highlights are tested apart, as one interval can exclude 0 while the other does not.
  for (const Compared& c : compared_)
    for (const auto& [key, m] : Field(*c.arm, "against_control").items()) {
      const Unit u = Unit::Of(Field(m, "unit"));
      const Json& difference = Field(m, "difference");
      const Json& relative = Field(m, "relative");
      table.AddRow({{c.name},
                    {Text(Field(m, "label")).empty() ? key : Text(Field(m, "label"))},
                    {u.Estimate(Field(m, "control"))},
                    {u.Estimate(Field(m, "arm"))},
                    {u.Difference(difference), ExcludesZero(difference)},
                    {RelativeText(relative), ExcludesZero(relative)}});
    }
  std::vector<std::pair<std::string, std::string>> verdicts;
  for (const Compared& c : compared_)
    if (Field(*c.arm, "verdict").is_string()) verdicts.emplace_back(c.name, Text(Field(*c.arm, "verdict")));
  page_.AddTable("Every figure", table,
                 Unpaired() ? "Welch's interval of each difference, from the two groups' per-player values. "
                              "Highlighted where the 95% interval excludes zero."
                            : "The interval of each difference comes from the per-player differences. "
                              "Highlighted where the 95% interval excludes zero.",
                 true);
  page_.AddFacts(std::move(verdicts));
}

}  // namespace report
