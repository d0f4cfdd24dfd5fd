#include "sim/EventStore.h"

#include <sqlite3.h>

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
      sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_,
                         "INSERT INTO events (at, service, kind, name, params) VALUES (?1, ?2, ?3, ?4, ?5)",
                         -1, &insert_, nullptr) != SQLITE_OK) {
    if (!warned_)
      engine_.log().Warning(std::string("events: cannot use ") + path + ": " + sqlite3_errmsg(db_));
    warned_ = true;
    CloseDatabase();
    return false;
  }
  openedPath_ = path;
  return true;
}

void EventStore::Write(const RecordedEvent& event) {
  if (!EnsureDatabase()) return;
  std::string at = IsoUtc(event.at), params = ParametersJson(event.parameters);
  const std::string* texts[] = {&at, &event.service, &event.kind, &event.name, &params};
  for (int i = 0; i < 5; ++i)
    sqlite3_bind_text(insert_, i + 1, texts[i]->data(), static_cast<int>(texts[i]->size()), SQLITE_TRANSIENT);
  if (sqlite3_step(insert_) != SQLITE_DONE && !warned_) {
    engine_.log().Warning(std::string("events: cannot record an event: ") + sqlite3_errmsg(db_));
    warned_ = true;
  }
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
}

}  // namespace sim
