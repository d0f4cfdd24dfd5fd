#include "app/DataFolder.h"

#include <cstdlib>
#include <stdexcept>

namespace app {

void DataFolder::AddOption(CLI::App& command) {
  command.add_option("--data-dir", dir_, "Folder of the game's store (default $XDG_DATA_HOME/howl)");
}

std::filesystem::path DataFolder::Resolve() const {
  if (!dir_.empty()) return dir_;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "howl";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "howl";
  throw std::runtime_error("no data folder: set --data-dir, XDG_DATA_HOME or HOME");
}

}  // namespace app
