#include "report/Charts.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

namespace report::charts {

namespace {
constexpr std::array<std::array<int, 3>, 10> kPalette = {{{31, 119, 180},
                                                          {255, 127, 14},
                                                          {44, 160, 44},
                                                          {214, 39, 40},
                                                          {148, 103, 189},
                                                          {140, 86, 75},
                                                          {227, 119, 194},
                                                          {127, 127, 127},
                                                          {188, 189, 34},
                                                          {23, 190, 207}}};
}  // namespace

std::string Colour(int i, double alpha) {
  const auto& c = kPalette[static_cast<std::size_t>(i) % kPalette.size()];
  return fmt::format("rgba({},{},{},{:g})", c[0], c[1], c[2], alpha);
}

Json Line(const std::string& label, Json values, int colour, bool dashed) {
  Json d;
  d["label"] = label;
  d["data"] = std::move(values);
  d["borderColor"] = Colour(colour);
  d["backgroundColor"] = Colour(colour);
  d["borderWidth"] = 2;
  d["pointRadius"] = 2;
  d["fill"] = false;
  if (dashed) d["borderDash"] = {6, 4};
  return d;
}

Json Bar(const std::string& label, Json values, int colour, double alpha, const std::string& stack) {
  Json d;
  d["label"] = label;
  d["data"] = std::move(values);
  d["backgroundColor"] = Colour(colour, alpha);
  d["borderColor"] = Colour(colour);
  d["borderWidth"] = 1;
  if (!stack.empty()) d["stack"] = stack;
  return d;
}

void AddBand(Json& datasets, Json low, Json high, int colour, const std::string& label) {
  Json edge;
  edge["borderWidth"] = 0;
  edge["pointRadius"] = 0;
  edge["backgroundColor"] = Colour(colour, 0.18);
  edge["borderColor"] = Colour(colour, 0);
  Json lower = edge;
  lower["label"] = label;
  lower["band"] = "low";
  lower["data"] = std::move(low);
  lower["fill"] = false;
  Json upper = edge;
  upper["label"] = label;
  upper["band"] = "high";
  upper["data"] = std::move(high);
  upper["fill"] = "-1";  // to the series before: the lower edge
  datasets.push_back(std::move(lower));
  datasets.push_back(std::move(upper));
}

Style ArmStyle(std::size_t arm) {
  // Arms take the first four colours, formats the other six; past four arms the dashes still differ.
  static const std::vector<int> kDashes[] = {{}, {7, 4}, {2, 3}, {10, 3, 2, 3}, {4, 2}};
  return {static_cast<int>(arm % 4), kDashes[arm % std::size(kDashes)]};
}

int FormatColour(std::size_t format) {
  return static_cast<int>(4 + format % 6);
}

Json Line(const std::string& label, Json values, const Style& style) {
  Json d = Line(label, std::move(values), style.colour);
  if (!style.dash.empty()) d["borderDash"] = style.dash;
  return d;
}

void SetAxisFormat(Json& config, const std::string& axis, const std::string& format) {
  config["howl"][axis] = format;
  if (format != "share") return;
  // A share never leaves 0-100%: the axis stops at 100 when the data come near it.
  double top = 0;
  for (const Json& d : config["data"]["datasets"])
    for (const Json& v : d["data"])
      if (v.is_number()) top = std::max(top, v.get<double>());
  Json& scale = config["options"]["scales"][axis];
  scale["min"] = 0;
  if (top > 80) scale["max"] = 100;
}

void MarkDifferences(Json& config, const std::string& zeroAxis) {
  config["howl"]["signed"] = true;
  config["howl"]["zero"] = zeroAxis;
  config["options"]["scales"][zeroAxis].erase("beginAtZero");
}

Json Chart(const std::string& type, Json labels, Json datasets, const std::string& xTitle,
           const std::string& yTitle, bool stacked) {
  Json axis{{"title", {{"display", true}, {"text", ""}}}};
  Json x = axis, y = axis;
  x["title"]["text"] = xTitle;
  y["title"]["text"] = yTitle;
  y["beginAtZero"] = true;
  if (stacked) x["stacked"] = y["stacked"] = true;
  Json config;
  config["type"] = type;
  config["data"] = {{"labels", std::move(labels)}, {"datasets", std::move(datasets)}};
  config["options"] = {{"animation", false},
                       {"responsive", true},
                       {"maintainAspectRatio", false},
                       {"interaction", {{"mode", "index"}, {"intersect", false}}},
                       {"scales", {{"x", x}, {"y", y}}}};
  return config;
}

}  // namespace report::charts
