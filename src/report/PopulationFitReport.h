#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace report {

// The page of `howl population fit --report`, from the fit's JSON: retention by day n of the export
// (with its 95% band) beside the fitted population's, the hours sessions start at, the fitted keys with
// their intervals and the keys kept at their defaults with why.
[[nodiscard]] std::string PopulationFitHtml(const nlohmann::ordered_json& fit);
void WritePopulationFitReport(const std::filesystem::path& path, const nlohmann::ordered_json& fit);

}  // namespace report
