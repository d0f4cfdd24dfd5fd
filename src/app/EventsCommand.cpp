#include <fmt/core.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandBody.h"
#include "app/Commands.h"
#include "app/DataFolder.h"
#include "app/DataFolderLock.h"
#include "app/EventParameters.h"
#include "app/EventsExport.h"
#include "app/FiniteRange.h"
#include "app/OutputPath.h"
#include "app/RunSelection.h"
#include "app/TerminalText.h"
#include "engine/PlayerPrefs.h"
#include "engine/StoreFile.h"
#include "sim/EventStore.h"
#include "sim/RunBook.h"

namespace app {

namespace {

using Json = nlohmann::json;

struct EventsOptions {
  DataFolder folder;
  RunSelection runs;
  std::vector<std::string> params;  // KEY=VALUE
  std::string name;
  std::optional<double> since;
  std::string exportFile;  // --export: the analytics events as the warehouse export writes them
  bool json = false;
  bool summary = false;
  bool prune = false;
};

struct Row {
  std::int64_t id = 0;
  std::string at, service, kind, name, params;
  std::optional<std::int64_t> install, run, session;
};

char Lower(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// `*` any run of characters, `?` one character; letters in either case.
bool GlobMatches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(text[t]))) {
      ++p, ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++, resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1, t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// A pattern with `*` or `?` matches whole names; any other pattern is a part of the name.
bool NameMatches(const std::string& pattern, const std::string& name) {
  if (pattern.empty()) return true;
  if (pattern.find_first_of("*?") != std::string::npos) return GlobMatches(pattern, name);
  return GlobMatches("*" + pattern + "*", name);
}

// The events table of the data folder's database, opened for reading only.
class EventsDatabase {
 public:
  EventsDatabase(const std::filesystem::path& file, bool writable) : file_(file.string()) {
    if (!writable) {
      db_.reset(engine::StoreFile::OpenReadOnly(file));
      return;
    }
    engine::StoreFile::RequireDatabase(file);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    db_.reset(db);  // closed even when opening failed
    if (rc != SQLITE_OK) Fail(rc);
    sqlite3_busy_timeout(db, 2000);
    CheckIntegrity();
  }

  // Removes the events beyond `retention` and gives the space back: how many went.
  std::int64_t Prune(const sim::EventRetention& retention) {
    if (!HasEvents()) return 0;
    std::int64_t removed = sim::PruneEvents(db_.get(), retention);
    if (removed < 0) Fail(sqlite3_errcode(db_.get()));
    if (removed > 0) Query("VACUUM", {}, [](sqlite3_stmt*) {});
    return removed;
  }

  std::int64_t Count() {
    std::int64_t n = 0;
    Query("SELECT count(*) FROM events", {}, [&](sqlite3_stmt* s) { n = sqlite3_column_int64(s, 0); });
    return n;
  }

  bool HasEvents() {
    bool found = false;
    Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'events'", {},
          [&](sqlite3_stmt*) { found = true; });
    return found;
  }

  // Whether the events carry the install, run and session (tables made before runs were kept do not).
  bool HasRunColumns() {
    bool found = false;
    Query("SELECT 1 FROM pragma_table_info('events') WHERE name = 'run'", {},
          [&](sqlite3_stmt*) { found = true; });
    return found;
  }

  // Every event, in the order they were recorded.
  std::vector<Row> All() {
    std::vector<Row> rows;
    const char* sql =
        HasRunColumns()
            ? "SELECT id, at, service, kind, name, params, install, run, session FROM events ORDER BY id"
            : "SELECT id, at, service, kind, name, params, NULL, NULL, NULL FROM events ORDER BY id";
    Query(sql, {}, [&](sqlite3_stmt* s) {
      rows.push_back({sqlite3_column_int64(s, 0), Text(s, 1), Text(s, 2), Text(s, 3), Text(s, 4), Text(s, 5),
                      Id(s, 6), Id(s, 7), Id(s, 8)});
    });
    return rows;
  }

  sqlite3* handle() { return db_.get(); }

 private:
  static std::optional<std::int64_t> Id(sqlite3_stmt* s, int column) {
    if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int64(s, column);
  }

  static std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? text : "";
  }

  template <class OnRow>
  void Query(const char* sql, const std::vector<std::string>& bound, OnRow onRow) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, &sqlite3_finalize);
    if (rc != SQLITE_OK) Fail(rc);
    for (std::size_t i = 0; i < bound.size(); ++i)
      sqlite3_bind_text(raw, static_cast<int>(i + 1), bound[i].data(), static_cast<int>(bound[i].size()),
                        SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) onRow(raw);
    if (rc != SQLITE_DONE) Fail(rc);
  }

  // A damaged page would otherwise cut the listing short without a word.
  void CheckIntegrity() {
    std::string problem;
    try {
      problem = engine::PlayerPrefs::IntegrityProblem(db_.get());
    } catch (const std::runtime_error&) {
      Fail(sqlite3_errcode(db_.get()));
    }
    if (!problem.empty()) throw std::runtime_error(engine::StoreFile::Damaged(file_, problem));
  }

  [[noreturn]] void Fail(int rc) const {
    switch (rc & 0xff) {
      case SQLITE_BUSY:
      case SQLITE_LOCKED:
        throw std::runtime_error(file_ + " is locked by another process (a run still going?); try again");
      case SQLITE_NOTADB:
        throw std::runtime_error(file_ + " is not a database");
      case SQLITE_CORRUPT:
        throw std::runtime_error(engine::StoreFile::Damaged(file_, ""));
      case SQLITE_CANTOPEN:
      case SQLITE_PERM:
      case SQLITE_AUTH:
        throw std::runtime_error("cannot open " + file_);
      default:
        throw std::runtime_error("cannot read " + file_ + ": " +
                                 (db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc)));
    }
  }

  std::string file_;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_{nullptr, &sqlite3_close};
};

Json Parameters(const Row& row) {
  return EventParameters(row.params).AsJson();
}

Json IdJson(std::optional<std::int64_t> id) {
  return id ? Json(*id) : Json();
}

// A parameter's value as the text a person would type for it.
std::string ValueText(const Json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// `KEY=VALUE` of --param: the event has a parameter KEY (either case) whose value is VALUE (a glob
// with * or ?, a number equal to it, or the text in either case).
bool ParamMatches(const Row& row, const std::string& wanted) {
  const auto eq = wanted.find('=');
  const std::string key = wanted.substr(0, eq), expected = wanted.substr(eq + 1);
  Json params = Parameters(row);
  if (!params.is_array()) return false;
  char* end = nullptr;
  const double number = std::strtod(expected.c_str(), &end);
  const bool numeric = !expected.empty() && *end == '\0';
  for (const auto& p : params) {
    if (!p.is_object() || !GlobMatches(key, p.value("name", std::string()))) continue;
    const Json& value = p.value("value", Json());
    if (numeric && value.is_number() &&
        (value.get<double>() == number ||
         fmt::format("{:.6g}", value.get<double>()) == fmt::format("{:.6g}", number)))  // as printed
      return true;
    if (GlobMatches(expected, ValueText(value))) return true;  // without * or ?: equal in either case
  }
  return false;
}

// "run 3 (install 1, session 2)" above the events of each run, when the events know their run.
std::string RunHeading(const Row& r) {
  std::string text = fmt::format("run {}", *r.run);
  if (r.install)
    text +=
        fmt::format(" (install {}{})", *r.install, r.session ? fmt::format(", session {}", *r.session) : "");
  return text;
}

void List(const std::vector<Row>& rows, bool json) {
  if (json) {
    auto out = Json::array();
    for (const auto& r : rows) {
      EventParameters params(r.params);
      Json event = {{"id", r.id},
                    {"at", r.at},
                    {"install", IdJson(r.install)},
                    {"run", IdJson(r.run)},
                    {"session", IdJson(r.session)},
                    {"service", r.service},
                    {"kind", r.kind},
                    {"name", r.name},
                    {"params", params.AsJson()}};
      if (!params.refusal().empty()) event["params_refused"] = params.refusal();
      out.push_back(std::move(event));
    }
    fmt::print("{}\n", out.dump(2, ' ', false, Json::error_handler_t::replace));
    return;
  }
  std::optional<std::int64_t> run;
  for (const auto& r : rows) {
    if (r.run && r.run != run) fmt::print("{}\n", RunHeading(r));
    run = r.run;
    std::string params = EventParameters(r.params).Text();
    fmt::print("{}  {}  {}  {}{}{}\n", EscapeControls(r.at), EscapeControls(r.service),
               EscapeControls(r.kind), EscapeControls(r.name), params.empty() ? "" : "  ", params);
  }
}

void Summary(const std::vector<Row>& rows, bool json, const std::string& selection) {
  struct Count {
    std::size_t events = 0;
    std::set<std::string> services;
  };
  std::map<std::string, Count> byName;
  for (const auto& r : rows) {
    auto& c = byName[r.name];
    ++c.events;
    c.services.insert(r.service);
  }
  std::vector<std::pair<std::string, Count>> sorted(byName.begin(), byName.end());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.second.events > b.second.events; });
  if (json) {
    auto out = Json::array();
    for (const auto& [name, c] : sorted)
      out.push_back({{"name", name}, {"count", c.events}, {"services", c.services}});
    fmt::print("{}\n", out.dump(2, ' ', false, Json::error_handler_t::replace));
    return;
  }
  for (const auto& [name, c] : sorted)
    fmt::print("{:>7}  {}  ({})\n", c.events, EscapeControls(name),
               EscapeControls(fmt::format("{}", fmt::join(c.services, ", "))));
  fmt::print("{:>7}  events in all{}\n", rows.size(),
             selection.empty() ? "" : " (" + EscapeControls(selection) + ")");
}

// Keeps the events stamped at most `since` seconds before the newest of `rows`.
void KeepSince(std::vector<Row>& rows, std::optional<double> since) {
  if (!since || *since > 1e12 || rows.empty()) return;  // past any clock the runs could have
  std::string newest;
  for (const auto& r : rows) newest = std::max(newest, r.at);
  auto at = sim::ParseIsoUtc(newest);
  std::string from = newest;  // stamps this command does not know: keep the newest only
  if (at) {
    auto back = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::duration<double>(*since));
    from = sim::IsoUtc(*at - back);
  }
  std::erase_if(rows, [&](const Row& r) { return r.at < from; });
}

// `--export FILE`: the analytics events of `rows`, each stamped with its install and SDK session.
int Export(const std::vector<Row>& rows, const std::map<std::int64_t, std::string>& instanceIds,
           const std::string& file) {
  EventsExport out;
  std::int64_t others = 0, unreadable = 0;
  for (const auto& r : rows) {
    if (r.service != "firebase") {
      ++others;
      continue;
    }
    ExportSender sender;
    sender.userPseudoId = InstallPseudoId(r.install, instanceIds);
    sender.bundle = r.session.value_or(0);
    if (!out.AddStored(r.at, r.name, r.params, sender)) ++unreadable;
  }
  MakeFolderOf("--export", file);
  out.Write(file);
  fmt::print("howl events: wrote {} analytics events to {}", out.rows(), file);
  if (others > 0) fmt::print("; {} events of ByteBrew and attribution left out", others);
  fmt::print("\n");
  if (unreadable > 0)
    fmt::print(stderr, "howl events: {} events with an unreadable time left out\n", unreadable);
  if (out.rowsWithoutParameters() > 0)
    fmt::print(stderr, "howl events: {} events exported without the parameters that could not be read\n",
               out.rowsWithoutParameters());
  return 0;
}

// `--prune`: the one writer of the folder for a moment, like a run.
int Prune(const std::filesystem::path& folder, const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    fmt::print("howl events: no events in {}; nothing to remove\n", folder.string());
    return 0;
  }
  const DataFolderLock lock = DataFolderLock::Acquire(folder, "howl events --prune");
  std::string warning;
  const sim::EventRetention retention = sim::EventRetention::FromEnvironment(&warning);
  if (!warning.empty()) fmt::print(stderr, "howl events: {}\n", warning);
  EventsDatabase db(file, /*writable=*/true);
  const std::int64_t removed = db.Prune(retention);
  fmt::print("howl events: removed {} old events, kept {} (at most {} events and {:g} MB)\n", removed,
             db.HasEvents() ? db.Count() : 0, retention.maxEvents,
             static_cast<double>(retention.maxBytes) / (1 << 20));
  return 0;
}

int Events(const EventsOptions& options) {
  std::filesystem::path folder = options.folder.Resolve();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw std::runtime_error(fmt::format("no data folder at {}", folder.string()));
  std::filesystem::path file = folder / "prefs.sqlite";
  if (options.prune) return Prune(folder, file);
  std::vector<Row> rows;
  std::string selection;
  std::map<std::int64_t, std::string> instanceIds;
  if (std::filesystem::exists(file, ec)) {
    EventsDatabase db(file, /*writable=*/false);
    instanceIds = sim::ReadInstanceIds(db.handle());
    if (db.HasEvents()) {
      rows = db.All();
      const RunFilter filter = options.runs.Resolve(db.handle(), "events");
      std::erase_if(rows, [&](const Row& r) { return !filter.Keeps(r.install, r.run, r.session); });
      if (filter.install || filter.run || filter.session) selection = filter.Describe();
    }
  } else if (!options.json) {
    fmt::print(stderr, "howl events: no run has recorded events in {} yet\n", folder.string());
  }
  KeepSince(rows, options.since);
  std::erase_if(rows, [&](const Row& r) {
    if (!NameMatches(options.name, r.name)) return true;
    for (const auto& p : options.params)
      if (!ParamMatches(r, p)) return true;
    return false;
  });
  if (!options.exportFile.empty()) return Export(rows, instanceIds, options.exportFile);
  if (options.summary)
    Summary(rows, options.json, selection);
  else
    List(rows, options.json);
  return 0;
}

}  // namespace

void AddEventsCommand(CLI::App& app, int& exitCode) {
  auto options = std::make_shared<EventsOptions>();
  auto* events = app.add_subcommand(
      "events",
      "List the analytics, ByteBrew and attribution events that runs recorded in the data folder, in the "
      "order they were recorded, with their parameters");
  options->folder.AddOption(*events);
  options->runs.AddOptions(*events);
  events
      ->add_option("--param", options->params,
                   "Only events with this parameter value, KEY=VALUE (Format=MedRect; a glob with * or ?, "
                   "numbers compared as numbers); may be given again, each must match")
      ->check(CLI::Validator(
          [](const std::string& text) {
            auto eq = text.find('=');
            return eq != std::string::npos && eq > 0 ? std::string() : "takes KEY=VALUE, not " + text;
          },
          "KEY=VALUE"));
  events->add_option(
      "--name", options->name,
      "Only events whose name matches: a glob (* and ?) for the whole name, otherwise a part of "
      "it; either case");
  events
      ->add_option("--since", options->since,
                   "Only events stamped at most SECONDS before the newest event of the runs shown, on "
                   "the runs' simulated clock (not the computer's)")
      ->check(FiniteRange(0, std::numeric_limits<double>::max()));
  events->add_flag("--summary", options->summary, "Count the events by name instead of listing them");
  events->add_flag("--json", options->json, "Machine-readable output");
  auto* exportOption = events->add_option(
      "--export", options->exportFile,
      "Write the analytics (Firebase) events shown to FILE as the analytics export to a data "
      "warehouse does: newline-delimited JSON, one row per event");
  exportOption->check(OutputFile())->excludes("--summary")->excludes("--json");
  const sim::EventRetention kept;
  events
      ->add_flag("--prune", options->prune,
                 fmt::format("Remove the oldest events beyond the history kept (HOWL_EVENTS_KEEP events, "
                             "default {}, and HOWL_EVENTS_MAX_MB megabytes, default {}) and give the space "
                             "back; refused while a run uses the folder",
                             kept.maxEvents, kept.maxBytes >> 20))
      ->excludes(exportOption);
  events->callback(
      [options, &exitCode] { RunCommandBody("events", exitCode, [&] { return Events(*options); }); });
}

}  // namespace app
