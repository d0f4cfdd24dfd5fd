#pragma once

#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>

namespace app {

// The folder that holds the game's store: `--data-dir` when given, else $XDG_DATA_HOME/howl, else
// ~/.local/share/howl. Throws std::runtime_error when none of them can be worked out.
class DataFolder {
 public:
  // Adds `--data-dir DIR` to `command`.
  void AddOption(CLI::App& command);
  [[nodiscard]] std::filesystem::path Resolve() const;

 private:
  std::string dir_;
};

}  // namespace app
