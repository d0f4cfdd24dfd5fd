#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Firebase.h"
#include "sim/AppInstance.h"
#include "sim/EventStore.h"
#include "sim/RemoteTemplate.h"
#include "sim/SimAnalytics.h"

namespace engine {
class Engine;
}

namespace sim {

// The dependency check: answers the set status after the set latency.
class SimFirebaseApp final : public platform::FirebaseApp {
 public:
  explicit SimFirebaseApp(engine::Engine& engine) : engine_(engine) {}
  platform::PendingPtr<platform::DependencyStatus> CheckAndFixDependenciesAsync() override;

  void SetStatus(platform::DependencyStatus s) { status_ = s; }
  void SetLatency(double seconds) { latency_ = seconds; }
  [[nodiscard]] int checks() const { return checks_; }

 private:
  engine::Engine& engine_;
  platform::DependencyStatus status_ = platform::DependencyStatus::Available;
  double latency_ = 0.2;
  int checks_ = 0;
};

// Remote configuration whose server holds the key-to-value map of a JSON file. Fetches answer
// after a settable latency, or fail in the set way.
class SimRemoteConfig final : public platform::RemoteConfig {
 public:
  enum class FetchFailure { None, Error, NeverAnswers, NoInternet };

  explicit SimRemoteConfig(engine::Engine& engine) : engine_(engine) {}

  // Server side. A JSON object whose values are texts, numbers, truth values, or documents (kept
  // as their JSON text). Returns an error message, empty on success; on error nothing changes.
  std::string LoadValuesJson(const std::string& json);
  std::string LoadValuesFile(const std::filesystem::path& file);
  // A remote configuration template: the server then holds what `instance` fetches from it, the
  // values of its first true conditions and the defaults (keys left to the app's default, or with
  // no value, are not sent).
  void LoadTemplate(const RemoteTemplate& remoteTemplate, const AppInstance& instance) {
    server_ = remoteTemplate.FetchedValues(instance);
  }
  // A remote file: a template (see LooksLikeRemoteTemplate) for `instance`, or else key-to-value
  // values as LoadValuesJson reads them. Returns an error message, empty on success.
  std::string LoadRemoteJson(const std::string& json, const AppInstance& instance);
  std::string LoadRemoteFile(const std::filesystem::path& file, const AppInstance& instance);
  void SetServerValue(const std::string& key, std::string text) { server_[key] = std::move(text); }
  void ClearServerValues() { server_.clear(); }

  void SetFetchLatency(double seconds) { fetchLatency_ = seconds; }
  void SetFetchFailure(FetchFailure f) { failure_ = f; }
  void SetActivateFails(bool fails) { activateFails_ = fails; }
  // How many fetches reached the server (cache hits and offline attempts excluded).
  [[nodiscard]] int serverFetches() const { return serverFetches_; }
  [[nodiscard]] int fetchRequests() const { return fetchRequests_; }
  [[nodiscard]] const std::map<std::string, std::string>& defaults() const { return defaults_; }

  platform::PendingPtr<bool> SetDefaultsAsync(
      const std::map<std::string, platform::RemoteDefault>& defaults) override;
  platform::PendingPtr<platform::FetchOutcome> FetchAsync(std::chrono::seconds cacheExpiration) override;
  platform::PendingPtr<bool> ActivateAsync() override;
  [[nodiscard]] platform::LastFetchStatus lastFetchStatus() const override { return lastStatus_; }
  [[nodiscard]] std::optional<platform::ConfigValue> GetValue(std::string_view key) const override;

 private:
  engine::Engine& engine_;
  std::map<std::string, std::string> server_, fetched_, active_, defaults_;
  bool hasFetched_ = false;
  std::optional<engine::Clock::TimePoint> lastSuccess_;
  platform::LastFetchStatus lastStatus_ = platform::LastFetchStatus::Pending;
  FetchFailure failure_ = FetchFailure::None;
  double fetchLatency_ = 0.5;
  bool activateFails_ = false;
  int serverFetches_ = 0;
  int fetchRequests_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // pending answers skip a replaced service
};

// Push messaging: a token after a latency, and messages pushed by the test or the simulator.
class SimCloudMessaging final : public platform::CloudMessaging {
 public:
  explicit SimCloudMessaging(engine::Engine& engine) : engine_(engine) {}
  platform::PendingPtr<std::string> TokenAsync() override;
  platform::PendingPtr<std::string> NextMessageAsync() override;

  void SetToken(std::string token) { token_ = std::move(token); }
  void SetLatency(double seconds) { latency_ = seconds; }
  // Delivers a message from `sender` to the waiting receiver (or the next one that asks).
  void Push(std::string sender);

 private:
  engine::Engine& engine_;
  std::string token_ = "sim-registration-token";
  double latency_ = 0.3;
  std::vector<std::string> queued_;
  platform::PendingPtr<std::string> waiting_;
};

}  // namespace sim
