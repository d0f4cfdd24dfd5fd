#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "fleet/figures/FleetFigures.h"

namespace fleet {

// Everything a fleet reports as one JSON document with stable keys: money in dollars, shares as
// fractions, each figure with its interval where it has one and null where it is not available.
[[nodiscard]] nlohmann::ordered_json FiguresJson(const FleetFigures& figures);

// One figure as the documents above write it: {value, low, high, n} in JSON (null when not available),
// "value,low,high" in CSV ("n/a,," when not available).
[[nodiscard]] nlohmann::ordered_json EstimateJson(const Estimate& e);
[[nodiscard]] std::string EstimateCsv(const Estimate& e);

// The configuration a fleet played: "ads=embedded, remote=none, profile=p.json (fnv1a64:...), ...", and
// in JSON each part's {file, digest} (null file: the embedded default, or no remote configuration).
[[nodiscard]] std::string ConfigurationText(const std::vector<ConfigurationDocument>& configuration);
[[nodiscard]] nlohmann::ordered_json ConfigurationJson(
    const std::vector<ConfigurationDocument>& configuration);

// When the run is too short for a headline cohort day (D7, D30): which days it reaches and what it
// would take; empty otherwise.
[[nodiscard]] std::string CohortReachNote(const FleetSettings& settings);

// The figures for a terminal: one screen of the headline tables.
[[nodiscard]] std::string FiguresText(const FleetFigures& figures);

// One CSV file per table in `dir` (calendar_days.csv, cohort_days.csv, experience.csv, funnel.csv,
// calibration.csv); each file is written aside and renamed, so none looks complete when it is not.
void WriteFiguresCsv(const FleetFigures& figures, const std::filesystem::path& dir);

// A count and its noun, "1 day" or "2 days".
[[nodiscard]] std::string Counted(std::uint64_t n, std::string_view noun);

// Writes `text` to `path` whole or not at all, as an engine::WholeFile. Throws std::runtime_error
// naming the path when it cannot.
void WriteWhole(const std::filesystem::path& path, const std::string& text);

}  // namespace fleet
