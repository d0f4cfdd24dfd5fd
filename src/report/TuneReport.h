#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace report {

// The page of a search (`howl tune --report`), from its JSON document: the verdict first, then the
// objective against the main guardrail for every candidate (the Pareto front marked), the objective
// along each knob, the holdout comparison and the robustness table. Self-contained, as every report.
[[nodiscard]] std::string TuneReportHtml(const nlohmann::ordered_json& tune, const std::string& commandLine);
void WriteTuneReport(const std::filesystem::path& path, const nlohmann::ordered_json& tune,
                     const std::string& commandLine);

}  // namespace report
