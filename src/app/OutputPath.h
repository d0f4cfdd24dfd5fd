#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace app {

// Option checks for what a command writes, run as the command line is read so that a bad path stops
// the command before any work: the name is not empty, names no folder (for a file), and the folder
// it goes in exists or can be made, and can be written. Nothing is made here.
[[nodiscard]] CLI::Validator OutputFile();
[[nodiscard]] CLI::Validator OutputFolder();

// Makes the folder an output file goes in (`MakeFolderOf`) or the output folder itself (`MakeFolder`),
// once every option is checked and just before the work starts; nothing when the option was not given.
void MakeFolderOf(const std::string& option, const std::string& file);
void MakeFolder(const std::string& option, const std::string& folder);

}  // namespace app
