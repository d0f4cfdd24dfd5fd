#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fleet/compare/ArmsComparison.h"

namespace fleet {

// The pieces every comparison's outputs share (arms of the same players, variants of a template):
// one comparison's figures as JSON, by headline key: {label, unit, control, arm, difference, relative,
// excludes_zero};
[[nodiscard]] nlohmann::ordered_json ComparisonJson(const ArmComparison& comparison);
// the run's settings as JSON: {players, days, seed, installs_over_days};
[[nodiscard]] nlohmann::ordered_json SettingsJson(const FleetSettings& settings);
// one comparison's table for a terminal, under `heading` (its first line);
[[nodiscard]] std::string ComparisonTable(const ArmComparison& comparison, const std::string& heading);
// the CSV of comparisons, one row per comparison and figure, each value with its interval; the first
// two columns, the two sides' names, are called `armColumn` and `controlColumn`;
[[nodiscard]] std::string ComparisonsCsv(const std::vector<ArmComparison>& comparisons, const char* armColumn,
                                         const char* controlColumn);
// a name as a CSV field: quoted, its quotes doubled, where it holds a comma, a quote or a line end.
[[nodiscard]] std::string CsvField(const std::string& text);

// A comparison of arms as one JSON document: the run's settings, the control's name and an `arms`
// section with each arm's setup, its figures against the control (value, difference and relative
// difference with their intervals), its verdict and its own fleet figures.
[[nodiscard]] nlohmann::ordered_json ArmsJson(const ArmsFigures& figures);

// The comparison for a terminal: for each arm a table of the headline figures beside the control's,
// then the verdict lines.
[[nodiscard]] std::string ArmsText(const ArmsFigures& figures);

// `dir`/arms.csv (one row per arm and figure) and each arm's own fleet tables in `dir`/NAME/, every
// file written aside and renamed.
void WriteArmsCsv(const ArmsFigures& figures, const std::filesystem::path& dir);

}  // namespace fleet
