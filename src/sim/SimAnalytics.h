#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Clock.h"
#include "platform/Firebase.h"
#include "sim/EventStore.h"
#include "sim/Reconnection.h"

namespace engine {
class Engine;
}

namespace sim {

// Analytics as the service's client library runs on the device. Every event, the app's own and the
// ones it collects by itself, goes in order to the event store, stamped with its session (from the
// launch on: the first scene's building):
// - `first_open` once per install, at its first launch; `session_start` at each session's start,
//   a session being a launch or a return after 30 minutes or more in the background;
// - `user_engagement` with `engagement_time_msec` (the time in the foreground since the last one)
//   when the app goes to the background and when it quits;
// - `screen_view` with `firebase_screen` (the scene's name) each time a scene loads.
// Without a connection the events wait on the device and are sent, with their own times, on the
// first frame the connection is back (what is still waiting when the app quits goes with the next
// upload, which `sentAt` then leaves unset). The install's first touch, its session count and the
// time each event was last logged are kept in the device's store under the "firebase." keys.
class SimAnalytics final : public platform::Analytics {
 public:
  static constexpr std::int64_t kSessionTimeoutSeconds = 30 * 60;

  SimAnalytics(engine::Engine& engine, std::shared_ptr<EventStore> store);
  void LogEvent(std::string_view name, const std::vector<platform::AnalyticsParameter>& parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override {
    userProperties_[std::string(name)] = std::string(value);
  }
  void SetAnalyticsCollectionEnabled(bool enabled) override { collection_ = enabled; }

  [[nodiscard]] const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  [[nodiscard]] bool collectionEnabled() const { return collection_; }
  // Events logged and not yet sent for want of a connection.
  [[nodiscard]] std::size_t waiting() const { return connection_.held(); }

 private:
  void Log(std::string name, std::vector<platform::AnalyticsParameter> parameters);
  void StartSession();
  void EnsureSession();
  void ReportEngagement();
  void OnAway(bool away);
  [[nodiscard]] engine::Clock::TimePoint Now() const;
  [[nodiscard]] std::optional<engine::Clock::TimePoint> Previous(const std::string& name) const;
  void KeepPrevious(const std::string& name, engine::Clock::TimePoint at);

  engine::Engine& engine_;
  std::shared_ptr<EventStore> store_;
  Reconnection connection_;
  std::map<std::string, std::string> userProperties_;
  bool collection_ = false;
  std::int64_t sessionId_ = 0, sessionNumber_ = 0;
  std::optional<engine::Clock::TimePoint> engagedSince_, awaySince_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // the engine's events skip a replaced service
};

}  // namespace sim
