#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/life/GameSession.h"
#include "sim/EventStore.h"

namespace app {

// Who sent a run's analytics events, as the analytics service's export to a data warehouse stamps
// every row of them.
struct ExportSender {
  std::string userPseudoId;        // the app instance id (AppInstanceIdFor)
  std::string country = "US";      // ISO 3166-1 alpha-2
  std::string language = "en-us";  // the device's language, lower case
  std::string appVersion = "1.0";  // what the app reports as its version (engine::Application's)
  std::int64_t bundle = 0;         // event_bundle_sequence_id: the SDK session that sent the events
};

// Analytics events as the analytics service's export to a data warehouse writes them: newline-
// delimited JSON, one row per event, in the order they are added. Only the analytics service's own
// events belong in its export: the callers leave out those of other services.
class EventsExport {
 public:
  // The Android package the rows name in app_info.id.
  static constexpr const char* kAppId = "com.howlgames.howl";
  // The app's data stream with the analytics service, in stream_id.
  static constexpr const char* kStreamId = "4211375560";

  // Adds one event as a row; an event that reached the service too late for its day's table (three
  // days after that day) is left out and counted.
  void Add(const sim::RecordedEvent& event, const ExportSender& sender);
  // An event as a data folder's events table keeps it (its time as sim::IsoUtc wrote it, its
  // parameters as sim::ParametersJson wrote them): false, and nothing added, when its time cannot be
  // read. A parameter that cannot be read is left out of the row, and the row counted.
  bool AddStored(const std::string& at, const std::string& name, const std::string& params,
                 const ExportSender& sender);

  // One row of the export, with stable keys.
  [[nodiscard]] static nlohmann::ordered_json Row(const sim::RecordedEvent& event,
                                                  const ExportSender& sender);

  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] std::int64_t rows() const { return rows_; }
  [[nodiscard]] std::int64_t rowsWithoutParameters() const { return withoutParameters_; }
  [[nodiscard]] std::int64_t lateEvents() const { return late_; }
  // Writes the rows to `path` whole or not at all. Throws std::runtime_error naming the path.
  void Write(const std::filesystem::path& path) const;

 private:
  std::string text_;
  std::int64_t rows_ = 0;
  std::int64_t withoutParameters_ = 0;
  std::int64_t late_ = 0;
};

// A fleet's player in the export: its id from the run seed and its index, its country and language
// from its population tier, and each event's session in its life as the bundle.
[[nodiscard]] EventsExport PlayerExport(std::uint64_t runSeed, std::uint64_t player, const std::string& tier,
                                        const std::vector<fleet::SessionEvent>& events);

// The app instance id the analytics service knows an installation by (user_pseudo_id): 32 hex digits
// drawn from the installation's remote configuration randomization id, the same every time, and
// never that id itself.
[[nodiscard]] std::string AppInstanceIdFor(std::string_view installation);

// The user_pseudo_id of a data folder's install: the app instance id of its randomization id as
// `howl play` keeps it with the install, or of its number in the installs table where none was kept
// (events recorded before installs were kept belong to install 1).
[[nodiscard]] std::string InstallPseudoId(std::optional<std::int64_t> install,
                                          const std::map<std::int64_t, std::string>& instanceIds);

}  // namespace app
