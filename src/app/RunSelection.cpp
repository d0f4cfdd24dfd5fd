#include "app/RunSelection.h"

#include <fmt/core.h>
#include <sqlite3.h>

#include <limits>
#include <memory>
#include <stdexcept>

namespace app {

namespace {

// The first column of the first row of `sql` with `bound` as ?1; none for NULL or no row.
std::optional<std::int64_t> Number(sqlite3* db, const std::string& sql, std::int64_t bound = 0) {
  sqlite3_stmt* raw = nullptr;
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> s(nullptr, &sqlite3_finalize);
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return std::nullopt;
  }
  s.reset(raw);
  sqlite3_bind_int64(raw, 1, bound);
  if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(raw, 0);
}

bool HasInstallsTable(sqlite3* db) {
  return Number(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'installs'").has_value();
}

}  // namespace

bool RunFilter::Keeps(std::optional<std::int64_t> rowInstall, std::optional<std::int64_t> rowRun,
                      std::optional<std::int64_t> rowSession) const {
  return (!install || rowInstall == install) && (!run || rowRun == run) &&
         (!session || rowSession == session);
}

std::string RunFilter::Describe() const {
  std::string text = run ? fmt::format("run {}", *run) : std::string(install ? "every run" : "every install");
  if (install) text += fmt::format(" of install {}", *install);
  if (session) text += fmt::format(", session {}", *session);
  return text;
}

void RunSelection::AddOptions(CLI::App& command) {
  command.add_flag("--all", all_, "Every install the data folder has seen (default: the latest install)");
  command.add_option("--run", run_, "The runs to show: last, a run id (as howl play prints it) or all")
      ->check(CLI::Validator(
          [](const std::string& text) {
            if (text == "last" || text == "all") return std::string();
            std::size_t used = 0;
            long long n = 0;
            try {
              n = std::stoll(text, &used);
            } catch (const std::exception&) {
              used = 0;
            }
            return used == text.size() && n > 0 ? std::string() : "takes last, all or a run id, not " + text;
          },
          "last|N|all"))
      ->capture_default_str();
  command.add_option("--session", session_, "Only the SDK session N (the first run of an install is 1)")
      ->check(CLI::Range(std::int64_t{1}, std::numeric_limits<std::int64_t>::max()));
}

bool RunSelection::Recorded(sqlite3* db, std::int64_t id) {
  return HasInstallsTable(db) && Number(db, "SELECT install FROM runs WHERE id = ?1", id).has_value();
}

RunFilter RunSelection::Resolve(sqlite3* db, const std::string& table) const {
  RunFilter filter;
  filter.session = session_;
  if (run_ != "all" && run_ != "last") {
    filter.run = std::stoll(run_);
    // A run id names its install.
    filter.install = HasInstallsTable(db) ? Number(db, "SELECT install FROM runs WHERE id = ?1", *filter.run)
                                          : std::nullopt;
    if (HasInstallsTable(db) && !filter.install)
      throw std::runtime_error(fmt::format("there is no run {} in this data folder", *filter.run));
    return filter;
  }
  if (!all_) {
    filter.install = HasInstallsTable(db) ? Number(db, "SELECT max(id) FROM installs") : std::nullopt;
    if (!filter.install) filter.install = Number(db, "SELECT max(install) FROM " + table);
  }
  if (run_ == "last") {
    const std::string runs =
        HasInstallsTable(db) ? std::string("SELECT max(id) FROM runs") : "SELECT max(run) FROM " + table;
    filter.run =
        filter.install ? Number(db, runs + " WHERE install = ?1", *filter.install) : Number(db, runs);
    if (!filter.run) filter.run = -1;  // nothing recorded by runs: keeps nothing
  }
  return filter;
}

}  // namespace app
