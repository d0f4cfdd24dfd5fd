#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Clock.h"
#include "platform/Firebase.h"
#include "sim/RunIdentity.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class Engine;
}

namespace sim {

// What the analytics client library adds to each event it sends: the session it belongs to, the
// install's first touch, when an event of the same name was logged before, and when the event
// reached the service (none while it waits on the device for a connection).
struct AnalyticsStamp {
  std::int64_t sessionId = 0;  // ga_session_id: the session's start in whole seconds; 0 for none
  std::int64_t sessionNumber = 0;
  std::optional<engine::Clock::TimePoint> firstTouch, previous, sentAt;
};

// One event an analytics service received, with its parameters in the order they were sent.
struct RecordedEvent {
  std::string service;  // "firebase" or "bytebrew"
  std::string kind;     // "event", "custom", "progression" or "ad"
  std::string name;
  std::vector<platform::AnalyticsParameter> parameters;
  engine::Clock::TimePoint at;
  AnalyticsStamp stamp{};

  // The parameter's value as text ("" when absent), and whether it is present with that type.
  [[nodiscard]] const platform::AnalyticsParameter* Find(std::string_view parameter) const;
  [[nodiscard]] std::string Text(std::string_view parameter) const;
};

// How much event history the data folder keeps: the newest `maxEvents` events, and no more than
// `maxBytes` of their text, whichever is fewer; older events are removed when a run opens the
// table and by `howl events --prune`. The settings are the environment's HOWL_EVENTS_KEEP (events)
// and HOWL_EVENTS_MAX_MB (megabytes), for the runs and the command alike.
struct EventRetention {
  std::int64_t maxEvents = 20000;  // some 240 runs of ~84 events
  std::int64_t maxBytes = std::int64_t{8} << 20;

  // The defaults with the environment's settings; a setting that is not a whole number above 0
  // is ignored, with the reason in `warning`.
  static EventRetention FromEnvironment(std::string* warning = nullptr);
};

// Removes the oldest events of `db`'s events table beyond `retention`: how many went, or -1 when
// the database refused (the reason is sqlite3_errmsg of `db`).
std::int64_t PruneEvents(sqlite3* db, const EventRetention& retention);

// Every event the simulated analytics services received: kept in memory for tests and appended to
// the `events` table of the data folder's database (the one the prefs live in), so a command can
// list them after the run, each row stamped with the install, run and session of `run` (NULL where
// unknown). With the prefs in memory there is no table.
class EventStore {
 public:
  explicit EventStore(engine::Engine& engine, std::shared_ptr<const RunIdentity> run = nullptr)
      : engine_(engine), run_(std::move(run)) {}
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  void Record(RecordedEvent event);
  [[nodiscard]] const std::vector<RecordedEvent>& events() const { return events_; }
  // The events of one service, optionally of one name.
  [[nodiscard]] std::vector<RecordedEvent> Of(std::string_view service, std::string_view name = {}) const;
  void Clear() { events_.clear(); }
  // The event at `index` of events() reached the service at `at`.
  void MarkSent(std::size_t index, engine::Clock::TimePoint at) {
    if (index < events_.size()) events_[index].stamp.sentAt = at;
  }
  // The history kept in the database; applied when the table is next opened.
  void SetRetention(const EventRetention& retention) { retention_ = retention; }

  // The table's layout, for the readers of the database.
  static constexpr const char* kSchema =
      "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, at TEXT NOT NULL, "
      "service TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL)";
  // Adds the install, run and session columns to an events table made before runs were kept
  // (their rows keep NULL there). Returns false with sqlite's message in `error` on failure.
  static bool AddRunColumns(sqlite3* db, std::string* error = nullptr);

 private:
  bool EnsureDatabase();
  void Write(const RecordedEvent& event);
  void BindRun();
  void CloseDatabase();

  engine::Engine& engine_;
  std::shared_ptr<const RunIdentity> run_;
  std::vector<RecordedEvent> events_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  std::string openedPath_;
  bool warned_ = false;
  std::string retentionWarning_;
  EventRetention retention_ = EventRetention::FromEnvironment(&retentionWarning_);
};

// The event's parameters as the service receives them: the app's own, then the session's
// (ga_session_id, ga_session_number) when the client library stamped one.
[[nodiscard]] std::vector<platform::AnalyticsParameter> SentParameters(const RecordedEvent& event);
// Parameters as JSON text: [{"name":..,"type":"text"|"int"|"double","value":..}, ...].
[[nodiscard]] std::string ParametersJson(const std::vector<platform::AnalyticsParameter>& parameters);
// UTC time as "YYYY-MM-DDTHH:MM:SS.ffffffZ".
[[nodiscard]] std::string IsoUtc(engine::Clock::TimePoint t);
// The time `IsoUtc` wrote; none for any other text.
[[nodiscard]] std::optional<engine::Clock::TimePoint> ParseIsoUtc(const std::string& text);

}  // namespace sim
