#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace app {

// Which rows of a table stamped with install, run and session a reading command keeps.
struct RunFilter {
  std::optional<std::int64_t> install, run, session;
  // Whether a row with these stamps (none where unknown) is kept.
  [[nodiscard]] bool Keeps(std::optional<std::int64_t> rowInstall, std::optional<std::int64_t> rowRun,
                           std::optional<std::int64_t> rowSession) const;
  // "install 2", "run 5 of install 2", "every install", with ", session N".
  [[nodiscard]] std::string Describe() const;
};

// The options `--all`, `--run last|N|all` and `--session N` of the commands that read what runs
// recorded: by default every run of the latest install.
class RunSelection {
 public:
  void AddOptions(CLI::App& command);
  // Resolves the options against the database: the latest install is the newest of its installs
  // table, else the newest stamped in `table` ("events"). Throws std::runtime_error for a run that
  // is not there.
  [[nodiscard]] RunFilter Resolve(sqlite3* db, const std::string& table) const;
  // Whether the database's runs table holds run `id`.
  [[nodiscard]] static bool Recorded(sqlite3* db, std::int64_t id);

 private:
  bool all_ = false;
  std::string run_ = "all";
  std::optional<std::int64_t> session_;
};

}  // namespace app
