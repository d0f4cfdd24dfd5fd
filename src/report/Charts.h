#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace report {

// Chart.js configurations, as plain JSON: the page hands them to the library unchanged. Series values
// are numbers or null (a gap: a figure not available is never drawn as 0).
namespace charts {

using Json = nlohmann::ordered_json;

// The i-th colour of the palette ("rgba(...)"), with `alpha` opacity.
[[nodiscard]] std::string Colour(int i, double alpha = 1.0);

[[nodiscard]] Json Line(const std::string& label, Json values, int colour, bool dashed = false);
[[nodiscard]] Json Bar(const std::string& label, Json values, int colour, double alpha = 0.85,
                       const std::string& stack = "");
// The interval between `low` and `high` as a shaded band: two series, kept out of the legend and told
// in one tooltip line as `label` (which names it an interval).
void AddBand(Json& datasets, Json low, Json high, int colour, const std::string& label = "95% interval");

// How the i-th arm of a comparison is drawn: a colour and a dash of its own on every chart. Formats
// take colours no arm takes.
struct Style {
  int colour;
  std::vector<int> dash;  // empty: solid
};
[[nodiscard]] Style ArmStyle(std::size_t arm);
[[nodiscard]] int FormatColour(std::size_t format);
[[nodiscard]] Json Line(const std::string& label, Json values, const Style& style);

// How a chart's axis reads on ticks and in tooltips: "money", "share" (percent, kept within 0-100),
// "relative" (signed percent), "points", "seconds" or "count"; `signed` puts a sign on every value (a
// chart of differences); `zero` draws a line at 0 across the axis named ("x" or "y").
void SetAxisFormat(Json& config, const std::string& axis, const std::string& format);
void MarkDifferences(Json& config, const std::string& zeroAxis);

// A chart of `type` ("line" or "bar") over `labels`, with axis titles; `stacked` stacks the series
// that share a stack.
[[nodiscard]] Json Chart(const std::string& type, Json labels, Json datasets, const std::string& xTitle,
                         const std::string& yTitle, bool stacked = false);

}  // namespace charts
}  // namespace report
