#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/AppsFlyer.h"
#include "sim/EventStore.h"
#include "sim/SimProfile.h"

namespace engine {
class Engine;
}

namespace sim {

// AppsFlyer that answers a start with the profile's conversion data (or failure) and a server
// response, and records every revenue report and in-app event: in memory for tests and in the
// event store (service "appsflyer", kinds "revenue" and "event") for `howl events`.
class SimAppsFlyer final : public platform::AppsFlyer {
 public:
  struct Revenue {
    platform::AFAdRevenueData data;
    platform::AppsFlyerValues additional;
  };
  struct InAppEvent {
    std::string name;
    platform::AppsFlyerValues values;
  };

  SimAppsFlyer(engine::Engine& engine, std::shared_ptr<EventStore> store, std::shared_ptr<SimProfile> profile)
      : engine_(engine), store_(std::move(store)), profile_(std::move(profile)) {}

  void setIsDebug(bool debug) override { debug_ = debug; }
  void enableTCFDataCollection(bool enabled) override { tcf_ = enabled; }
  void setConsentData(const platform::AppsFlyerConsent& consent) override { consent_ = consent; }
  void initSDK(const std::string& devKey, const std::string& appId,
               platform::AppsFlyerConversionListener listener) override;
  void startSDK() override;
  void logAdRevenue(const platform::AFAdRevenueData& data,
                    const platform::AppsFlyerValues& additional) override;
  void sendEvent(const std::string& name, const platform::AppsFlyerValues& values) override;
  void AFLog(const std::string& method, const std::string& message) override {
    log_.push_back(method + ": " + message);
  }
  void updateServerUninstallToken(const std::string& token) override { uninstallToken_ = token; }
  [[nodiscard]] std::string getAppsFlyerId() const override {
    return "sim-af-" + std::to_string(profile_->seed);
  }

  [[nodiscard]] bool debug() const { return debug_; }
  [[nodiscard]] bool tcfDataCollection() const { return tcf_; }
  [[nodiscard]] const std::optional<platform::AppsFlyerConsent>& consent() const { return consent_; }
  [[nodiscard]] const std::string& devKey() const { return devKey_; }
  [[nodiscard]] const std::string& appId() const { return appId_; }
  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] const std::vector<Revenue>& revenues() const { return revenues_; }
  [[nodiscard]] const std::vector<InAppEvent>& inAppEvents() const { return events_; }
  [[nodiscard]] const std::vector<std::string>& afLog() const { return log_; }
  [[nodiscard]] const std::string& uninstallToken() const { return uninstallToken_; }

 private:
  engine::Engine& engine_;
  std::shared_ptr<EventStore> store_;
  std::shared_ptr<SimProfile> profile_;
  platform::AppsFlyerConversionListener listener_;
  std::optional<platform::AppsFlyerConsent> consent_;
  std::string devKey_, appId_, uninstallToken_;
  bool debug_ = false, tcf_ = true, started_ = false;
  std::vector<Revenue> revenues_;
  std::vector<InAppEvent> events_;
  std::vector<std::string> log_;
};

}  // namespace sim
