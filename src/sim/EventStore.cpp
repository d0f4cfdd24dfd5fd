#include "sim/EventStore.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace sim {

const platform::AnalyticsParameter* RecordedEvent::Find(std::string_view parameter) const {
  for (const auto& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

std::string RecordedEvent::Text(std::string_view parameter) const {
  const auto* p = Find(parameter);
  if (!p) return {};
  if (const auto* s = std::get_if<std::string>(&p->value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&p->value)) return std::to_string(*i);
  return nlohmann::json(std::get<double>(p->value)).dump();
}

std::vector<platform::AnalyticsParameter> SentParameters(const RecordedEvent& event) {
  std::vector<platform::AnalyticsParameter> out = event.parameters;
  if (event.stamp.sessionId == 0) return out;
  out.push_back({"ga_session_id", event.stamp.sessionId});
  out.push_back({"ga_session_number", event.stamp.sessionNumber});
  return out;
}

std::string ParametersJson(const std::vector<platform::AnalyticsParameter>& parameters) {
  auto out = nlohmann::json::array();
  for (const auto& p : parameters) {
    nlohmann::json item{{"name", p.name}};
    std::visit(
        [&item](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          item["type"] = std::is_same_v<V, std::string> ? "text"
                         : std::is_same_v<V, double>    ? "double"
                                                        : "int";
          item["value"] = v;
        },
        p.value);
    out.push_back(std::move(item));
  }
  // Replace rather than throw on text that is not valid UTF-8: a recorded event is never lost.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string IsoUtc(engine::Clock::TimePoint t) {
  auto days = std::chrono::floor<std::chrono::days>(t);
  std::chrono::year_month_day ymd{days};
  std::chrono::hh_mm_ss hms{t - days};
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%06lldZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), static_cast<long long>(hms.hours().count()),
                static_cast<long long>(hms.minutes().count()), static_cast<long long>(hms.seconds().count()),
                static_cast<long long>(hms.subseconds().count()));
  return buf;
}

std::optional<engine::Clock::TimePoint> ParseIsoUtc(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  long long us = 0;
  char z = 0;
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%lld%c", &y, &mo, &d, &h, &mi, &s, &us, &z) != 8 ||
      z != 'Z')
    return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                  std::chrono::day(static_cast<unsigned>(d))};
  if (!ymd.ok()) return std::nullopt;
  return std::chrono::sys_days(ymd) + std::chrono::hours(h) + std::chrono::minutes(mi) +
         std::chrono::seconds(s) + std::chrono::microseconds(us);
}

bool EventStore::AddRunColumns(sqlite3* db, std::string* error) {
  bool has[3] = {false, false, false};
  const char* names[3] = {"install", "run", "session"};
  sqlite3_stmt* info = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA table_info(events)", -1, &info, nullptr) == SQLITE_OK)
    while (sqlite3_step(info) == SQLITE_ROW) {
      const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
      for (int i = 0; i < 3; ++i) has[i] = has[i] || (column && std::string_view(column) == names[i]);
    }
  sqlite3_finalize(info);
  for (int i = 0; i < 3; ++i) {
    if (has[i]) continue;
    std::string sql = std::string("ALTER TABLE events ADD COLUMN ") + names[i] + " INTEGER";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK &&
        std::string_view(sqlite3_errmsg(db)).find("duplicate column") == std::string_view::npos) {
      if (error) *error = sqlite3_errmsg(db);
      return false;  // (another process adding it at the same moment is no failure)
    }
  }
  if (sqlite3_exec(db, "CREATE INDEX IF NOT EXISTS events_by_run ON events (install, run)", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    if (error) *error = sqlite3_errmsg(db);
    return false;
  }
  return true;
}

namespace {

// A whole number above 0 from the environment variable `name`, if set.
std::optional<std::int64_t> Setting(const char* name, std::string* warning) {
  const char* text = std::getenv(name);
  if (!text) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (*text && *end == '\0' && errno == 0 && v > 0) return v;
  if (warning)
    *warning = std::string(name) + "=" + text + " is not a whole number above 0; the default is kept";
  return std::nullopt;
}

}  // namespace

EventRetention EventRetention::FromEnvironment(std::string* warning) {
  EventRetention r;
  if (auto events = Setting("HOWL_EVENTS_KEEP", warning)) r.maxEvents = *events;
  if (auto mb = Setting("HOWL_EVENTS_MAX_MB", warning))
    r.maxBytes = *mb > (std::numeric_limits<std::int64_t>::max() >> 20)
                     ? std::numeric_limits<std::int64_t>::max()
                     : *mb << 20;
  return r;
}

std::int64_t PruneEvents(sqlite3* db, const EventRetention& retention) {
  // Counted from the newest event back: the first one past either bound goes, with all before it.
  static constexpr const char* kPrune =
      "DELETE FROM events WHERE id <= (SELECT max(id) FROM ("
      "SELECT id, row_number() OVER w AS n, "
      "sum(length(CAST(at AS BLOB)) + length(CAST(service AS BLOB)) + length(CAST(kind AS BLOB)) + "
      "length(CAST(name AS BLOB)) + length(CAST(params AS BLOB))) OVER w AS bytes "
      "FROM events WINDOW w AS (ORDER BY id DESC)) WHERE n > ?1 OR bytes > ?2)";
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, kPrune, -1, &s, nullptr) != SQLITE_OK) return -1;
  sqlite3_bind_int64(s, 1, retention.maxEvents);
  sqlite3_bind_int64(s, 2, retention.maxBytes);
  const int rc = sqlite3_step(s);
  sqlite3_finalize(s);
  return rc == SQLITE_DONE ? sqlite3_changes64(db) : -1;
}

EventStore::~EventStore() {
  CloseDatabase();
}

void EventStore::CloseDatabase() {
  if (insert_) sqlite3_finalize(insert_);
  if (db_) sqlite3_close(db_);
  insert_ = nullptr;
  db_ = nullptr;
  openedPath_.clear();
}

void EventStore::Record(RecordedEvent event) {
  Write(event);
  events_.push_back(std::move(event));
}

std::vector<RecordedEvent> EventStore::Of(std::string_view service, std::string_view name) const {
  std::vector<RecordedEvent> out;
  for (const auto& e : events_)
    if (e.service == service && (name.empty() || e.name == name)) out.push_back(e);
  return out;
}

// Opens the prefs database once the prefs live in a file, and again if they moved.
bool EventStore::EnsureDatabase() {
  std::string path = engine_.prefs().path().string();
  if (path.empty()) {
    CloseDatabase();
    return false;
  }
  if (db_ && path == openedPath_) return true;
  CloseDatabase();
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, "PRAGMA busy_timeout=2000", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK || !AddRunColumns(db_) ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO events (at, service, kind, name, params, install, run, session) "
                         "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                         -1, &insert_, nullptr) != SQLITE_OK) {
    if (!warned_)
      engine_.log().Warning(std::string("events: cannot use ") + path + ": " + sqlite3_errmsg(db_));
    warned_ = true;
    CloseDatabase();
    return false;
  }
  openedPath_ = path;
  if (!retentionWarning_.empty()) engine_.log().Warning("events: " + retentionWarning_);
  retentionWarning_.clear();
  if (PruneEvents(db_, retention_) < 0)
    engine_.log().Warning(std::string("events: cannot remove old events: ") + sqlite3_errmsg(db_));
  return true;
}

// The run's ids, NULL where not known (unbound parameters are NULL).
void EventStore::BindRun() {
  if (!run_) return;
  const std::int64_t ids[] = {run_->install, run_->run, run_->session};
  for (int i = 0; i < 3; ++i)
    if (ids[i] != 0) sqlite3_bind_int64(insert_, 6 + i, ids[i]);
}

void EventStore::Write(const RecordedEvent& event) {
  if (!EnsureDatabase()) return;
  std::string at = IsoUtc(event.at), params = ParametersJson(SentParameters(event));
  const std::string* texts[] = {&at, &event.service, &event.kind, &event.name, &params};
  for (int i = 0; i < 5; ++i)
    sqlite3_bind_text(insert_, i + 1, texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_TRANSIENT);
  BindRun();
  if (sqlite3_step(insert_) != SQLITE_DONE && !warned_) {
    engine_.log().Warning(std::string("events: cannot record an event: ") + sqlite3_errmsg(db_));
    warned_ = true;
  }
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
}

}  // namespace sim
