#pragma once

#include <filesystem>
#include <string>

namespace report {

// A command line as a page shows it: every path under `folder` (where the command ran) relative to it,
// so that the line reads the same wherever the run was made.
[[nodiscard]] std::string RelativeCommand(
    std::string command, const std::filesystem::path& folder = std::filesystem::current_path());

}  // namespace report
