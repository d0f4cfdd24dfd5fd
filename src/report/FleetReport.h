#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace report {

// What the page says about how its figures were made.
struct RunFacts {
  std::string command;  // the command line as given
  std::string commit;   // the build's commit
  // The configuration in use, one line each ("--ads-config": "FILE (sha256 ...)").
  std::vector<std::pair<std::string, std::string>> configuration = {};
};

// The fleet report page from a fleet's figures document: either the `howl fleet --json` figures
// document (settings, installs, revenue, calendar_days, cohort_days, day0_calibration, experience,
// chapter_funnel; estimates {"value", "low", "high", "n"} or null), or a comparison of arms:
//   {"settings": {...}, "control": NAME,
//    "arms": [{"name", "setup": {"ads", "remote", "profile", "population"}, "figures": {the document above},
//              "against_control": {KEY: {"label", "unit", "control", "arm", "difference", "relative"}},
//              "verdict"}, ...]}
// with the control first (it has no "against_control"). Arms' curves are overlaid on each chart and
// the differences get a table with each interval marked where it excludes zero.
//
// Throws std::invalid_argument when the document lacks the figures a chart needs.
[[nodiscard]] std::string FleetReportHtml(const nlohmann::ordered_json& figures, const RunFacts& facts);

// Writes the page to `path` whole or not at all, with this build's commit in its header. Throws
// std::runtime_error naming the path when it cannot.
// The command line's paths are shown relative to the folder it ran in.
void WriteFleetReport(const std::filesystem::path& path, const nlohmann::ordered_json& figures,
                      const std::string& commandLine,
                      const std::vector<std::pair<std::string, std::string>>& configuration = {});

}  // namespace report
