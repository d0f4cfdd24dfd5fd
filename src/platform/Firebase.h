#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Pending.h"

namespace platform {

// Whether the Firebase libraries can run on this device (the dependency check's answer).
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
[[nodiscard]] const char* ToString(DependencyStatus status);

class FirebaseApp {
 public:
  virtual ~FirebaseApp() = default;
  // Checks, and where it can fixes, what Firebase needs; the answer may come from another thread.
  [[nodiscard]] virtual PendingPtr<DependencyStatus> CheckAndFixDependenciesAsync() = 0;
};

// A default value handed to remote configuration.
using RemoteDefault = std::variant<std::int64_t, double, bool, std::string>;

// One remote value as the service keeps it: text, converted on demand. A conversion that the text
// does not allow throws std::invalid_argument, as the service's own value type does.
class ConfigValue {
 public:
  enum class Source { Static, Default, Remote };
  ConfigValue(std::string text, Source source) : text_(std::move(text)), source_(source) {}

  [[nodiscard]] const std::string& StringValue() const { return text_; }
  [[nodiscard]] std::int64_t LongValue() const;
  [[nodiscard]] double DoubleValue() const;
  // "true"/"1"/"yes"/"on" and "false"/"0"/"no"/"off" (any case); an empty text reads as false.
  [[nodiscard]] bool BooleanValue() const;
  [[nodiscard]] Source source() const { return source_; }

 private:
  std::string text_;
  Source source_;
};

enum class LastFetchStatus { Success, Failure, Pending };

enum class FetchOutcome {
  Success,  // new values fetched (or the cached ones were fresh enough)
  Failure,  // the service answered with an error
  NoNetwork,
};

class RemoteConfig {
 public:
  virtual ~RemoteConfig() = default;
  // Replaces the defaults; the answer (true once set) may come from another thread.
  [[nodiscard]] virtual PendingPtr<bool> SetDefaultsAsync(
      const std::map<std::string, RemoteDefault>& defaults) = 0;
  // Fetches unless the last successful fetch is younger than `cacheExpiration`.
  [[nodiscard]] virtual PendingPtr<FetchOutcome> FetchAsync(std::chrono::seconds cacheExpiration) = 0;
  // Makes the fetched values the active ones; answers whether activation succeeded.
  [[nodiscard]] virtual PendingPtr<bool> ActivateAsync() = 0;
  [[nodiscard]] virtual LastFetchStatus lastFetchStatus() const = 0;
  // The active value of `key` (remote, else default); none for a key the service does not know.
  [[nodiscard]] virtual std::optional<ConfigValue> GetValue(std::string_view key) const = 0;
};

// An analytics parameter: text, 64-bit integer or double.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, std::int64_t, double> value;
};

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
};

// Push messaging: the registration token and incoming messages, each answered through a slot.
class CloudMessaging {
 public:
  virtual ~CloudMessaging() = default;
  // The registration token, when the service hands one out.
  [[nodiscard]] virtual PendingPtr<std::string> TokenAsync() = 0;
  // The sender of the next incoming message.
  [[nodiscard]] virtual PendingPtr<std::string> NextMessageAsync() = 0;
};

}  // namespace platform
