#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "fleet/figures/FleetFigures.h"

namespace fleet {

// Everything a fleet reports as one JSON document with stable keys: money in dollars, shares as
// fractions, each figure with its interval where it has one and null where it is not available.
[[nodiscard]] nlohmann::ordered_json FiguresJson(const FleetFigures& figures);

// One figure as the documents above write it: {value, low, high, n} in JSON (null when not available),
// "value,low,high" in CSV ("n/a,," when not available).
[[nodiscard]] nlohmann::ordered_json EstimateJson(const Estimate& e);
[[nodiscard]] std::string EstimateCsv(const Estimate& e);

// The figures for a terminal: one screen of the headline tables.
[[nodiscard]] std::string FiguresText(const FleetFigures& figures);

// One CSV file per table in `dir` (calendar_days.csv, cohort_days.csv, experience.csv, funnel.csv,
// calibration.csv); each file is written aside and renamed, so none looks complete when it is not.
void WriteFiguresCsv(const FleetFigures& figures, const std::filesystem::path& dir);

// Writes `text` to `path` whole or not at all, as an engine::WholeFile. Throws std::runtime_error
// naming the path when it cannot.
void WriteWhole(const std::filesystem::path& path, const std::string& text);

}  // namespace fleet
