/*
 * Renders a comparison of arms as JSON, as readable text and as a folder of CSV files. All three
 * walk `setups` and `fleets` by the same index, where index 0 is the control. `comparisons` has no
 * entry for the control, so arm `a` is found at `a - 1`. Helpers choose the wording and decimals
 * by a metric's unit, and the comparison functions can also be called on their own, with the
 * caller's heading or column names.
 */
#include "fleet/output/ArmsOutput.h"

#include <fmt/core.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "fleet/output/FleetOutput.h"

namespace fleet {

namespace {

using Json = nlohmann::ordered_json;

const char* UnitName(MetricUnit unit) {
  // Without a default label, a compiler that checks enum switches can point out a unit that was
  // added and not handled; the return below covers values outside the enumerators.
  switch (unit) {
    case MetricUnit::Dollars:
      return "dollars";
    case MetricUnit::Count:
      return "count";
    case MetricUnit::Share:
      return "share";
    case MetricUnit::Seconds:
      return "seconds";
  }
  return "count";
}

Json SetupJson(const ArmSetup& setup) {
  // A part without a file becomes null, so all four keys are present for every arm.
  auto part = [](const std::optional<std::string>& file) { return file ? Json(*file) : Json(nullptr); };
  return {{"ads", part(setup.ads)},
          {"remote", part(setup.remote)},
          {"profile", part(setup.profile)},
          {"population", part(setup.population)}};
}

// Lists only the files that are set, as in "ads=a.json, remote=b.json"; the separator is left out
// while the text is still empty.
std::string SetupText(const ArmSetup& setup) {
  std::string s;
  auto add = [&](const char* key, const std::optional<std::string>& file) {
    if (file) s += fmt::format("{}{}={}", s.empty() ? "" : ", ", key, *file);
  };
  add("ads", setup.ads);
  add("remote", setup.remote);
  add("profile", setup.profile);
  add("population", setup.population);
  return s.empty() ? "the fleet's own configuration" : s;
}

// A value in its unit: "$0.0812", "1.23", "31.2%", "45.5 s".
std::string Value(const Estimate& e, MetricUnit unit) {
  // Tested before the unit, so a missing estimate is never printed as a zero.
  if (!e.available) return "n/a";
  switch (unit) {
    case MetricUnit::Dollars:
      return fmt::format("${:.4f}", e.value);
    case MetricUnit::Share:
      return fmt::format("{:.1f}%", e.value * 100);
    case MetricUnit::Seconds:
      return fmt::format("{:.1f} s", e.value);
    case MetricUnit::Count:
      break;
  }
  return fmt::format("{:.2f}", e.value);
}

std::string Difference(const Estimate& e, MetricUnit unit) {
  switch (unit) {
    case MetricUnit::Dollars:
      return SignedText(e, 1, 4, "");
    case MetricUnit::Share:
      // Shares are scaled by 100 and labelled as points, which keeps them apart from the relative
      // change, shown with a percent sign in the next column: 20% to 25% is 5 points but 25%
      // relative.
      return SignedText(e, 100, 0, " pts");
    case MetricUnit::Seconds:
      return SignedText(e, 1, 1, " s");
    case MetricUnit::Count:
      break;
  }
  return SignedText(e, 1, 2, "");
}

}  // namespace

// Quotes a field only if a comma, quote or line break would split or distort it, and doubles the
// quotes inside: a "b" becomes "a ""b""". Other text passes unchanged.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

Json ComparisonJson(const ArmComparison& c) {
  // Starts as an object so that a comparison without metrics gives {} and not null. The ordered
  // JSON type keeps the metrics in the order of `c.metrics`.
  Json metrics = Json::object();
  for (const ArmMetric& m : c.metrics)
    metrics[m.key] = {{"label", m.label},
                      {"unit", UnitName(m.unit)},
                      {"denominator", m.denominator},
                      {"control", EstimateJson(m.figure.control)},
                      {"arm", EstimateJson(m.figure.arm)},
                      {"difference", EstimateJson(m.figure.difference)},
                      {"relative", EstimateJson(m.figure.relative)},
                      {"excludes_zero", m.figure.difference.excludesZero()}};
  return metrics;
}

Json SettingsJson(const FleetSettings& s) {
  return {
      {"players", s.players}, {"days", s.days}, {"seed", s.seed}, {"installs_over_days", s.installsOverDays}};
}

std::string ComparisonTable(const ArmComparison& c, const std::string& heading) {
  // The two value columns share a width of at least 10, widened by the longer of the names so that
  // the headings stay aligned.
  const int width = static_cast<int>(std::max<std::size_t>({10, c.control.size(), c.arm.size()}));
  std::string out = heading + "\n";
  out += fmt::format("  {:<36} {:>{}} {:>{}}  {:<32} {}\n", "figure", c.control, width, c.arm, width,
                     "difference", "relative");
  for (const ArmMetric& m : c.metrics) {
    const PairedEstimate& f = m.figure;
    // Each nested width takes the argument right after its value, so the value and `width` must
    // stay paired in this order.
    out += fmt::format("  {:<36} {:>{}} {:>{}}  {:<32} {}\n", m.label, Value(f.control, m.unit), width,
                       Value(f.arm, m.unit), width,
                       Difference(f.difference, m.unit) + (f.difference.excludesZero() ? " *" : ""),
                       SignedText(f.relative, 100, 0, "%"));
  }
  // Returns at the first metric with this denominator, so the note appears once however many
  // metrics use it.
  for (const ArmMetric& m : c.metrics)
    if (m.denominator == kSumOfCalendarDau)
      return out + fmt::format("  ARPDAU and ads per DAU: the whole run's revenue and impressions over {}\n",
                               kSumOfCalendarDau);
  return out;
}

// The header fixes 19 columns while a row formats 11 arguments: each of the four estimates has to
// supply three fields, its value, low and high. A change to `EstimateCsv` or to the argument order
// must be matched in the header. The last `n` and `excludes_zero` describe the difference, not
// either arm.
std::string ComparisonsCsv(const std::vector<ArmComparison>& comparisons, const char* armColumn,
                           const char* controlColumn) {
  std::string table = fmt::format(
      "{},{},figure,unit,control_value,control_low,control_high,arm_value,arm_low,arm_high,difference,"
      "difference_low,difference_high,relative,relative_low,relative_high,excludes_zero,n,denominator\n",
      armColumn, controlColumn);
  for (const ArmComparison& c : comparisons)
    for (const ArmMetric& m : c.metrics)
      table += fmt::format("{},{},{},{},{},{},{},{},{},{},{}\n", CsvField(c.arm), CsvField(c.control), m.key,
                           UnitName(m.unit), EstimateCsv(m.figure.control), EstimateCsv(m.figure.arm),
                           EstimateCsv(m.figure.difference), EstimateCsv(m.figure.relative),
                           m.figure.difference.excludesZero() ? 1 : 0, m.figure.difference.n,
                           CsvField(m.denominator));
  return table;
}

Json ArmsJson(const ArmsFigures& f) {
  Json j;
  j["settings"] = SettingsJson(f.settings);
  j["control"] = f.setups.empty() ? Json(nullptr) : Json(f.setups.front().name);
  j["arms"] = Json::array();
  for (std::size_t a = 0; a < f.setups.size(); ++a) {
    Json arm;
    arm["name"] = f.setups[a].name;
    arm["setup"] = SetupJson(f.setups[a]);
    arm["configuration"] = ConfigurationJson(f.fleets[a].configuration);
    // The control is not compared with itself, so it has neither of these two keys.
    if (a > 0) {
      arm["against_control"] = ComparisonJson(f.comparisons[a - 1]);
      arm["verdict"] = f.comparisons[a - 1].verdict;
    }
    arm["figures"] = FiguresJson(f.fleets[a]);
    j["arms"].push_back(std::move(arm));
  }
  return j;
}

std::string ArmsText(const ArmsFigures& f) {
  std::string out = fmt::format("{} over {}, seed {}, each playing every arm with the same draws\n",
                                Counted(f.settings.players, "player"),
                                Counted(static_cast<std::uint64_t>(f.settings.days), "day"), f.settings.seed);
  for (std::size_t a = 0; a < f.setups.size(); ++a)
    out += fmt::format("  {}{}: {}; revenue ${:.2f}, rewards lost {}\n", f.setups[a].name,
                       a == 0 ? " (control)" : "",
                       f.fleets[a].configuration.empty() ? SetupText(f.setups[a])
                                                         : ConfigurationText(f.fleets[a].configuration),
                       f.fleets[a].revenue, f.fleets[a].experience.rewardsLost);
  for (const ArmComparison& c : f.comparisons)
    out += "\n" + ComparisonTable(c, fmt::format("{} against {}, {} players (95% intervals of the paired "
                                                 "per-player differences; * excludes 0)",
                                                 c.arm, c.control, f.settings.players));
  out += "\nVerdict\n";
  for (const ArmComparison& c : f.comparisons) out += "  " + c.verdict + "\n";
  return out;
}

void WriteArmsCsv(const ArmsFigures& f, const std::filesystem::path& dir) {
  // The overload with an error code does not throw for a failed creation, so the failure can be
  // reported with the folder's name; a folder that already exists is no error.
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("cannot make the folder " + dir.string());
  WriteWhole(dir / "arms.csv", ComparisonsCsv(f.comparisons, "arm", "control"));
  // The control gets a subfolder too. Names serve as folder names here, so two arms with the same
  // name would write to the same place.
  for (std::size_t a = 0; a < f.setups.size(); ++a) WriteFiguresCsv(f.fleets[a], dir / f.setups[a].name);
}

}  // namespace fleet
