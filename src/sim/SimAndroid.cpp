#include "sim/SimAndroid.h"

#include <stdexcept>

#include "engine/Engine.h"

namespace sim {

namespace {

constexpr std::int64_t kMB = 1024 * 1024;

bool KnownOperation(std::string_view className, std::string_view operation) {
  if (className == platform::kQualityControlClass) return operation == "create" || operation == "start";
  if (className == platform::kWifiSettingsClass) return operation == "openWifiSettings";
  return false;
}

}  // namespace

platform::MemoryInfo SimAndroid::GetMemoryInfo() const {
  if (!hasActivity_) throw std::runtime_error("There is no current activity");
  if (memoryFails_)
    throw std::runtime_error("java.lang.SecurityException: the activity service is not available");
  return {availMB_ * kMB, totalMB_ * kMB, 226 * kMB, availMB_ * kMB <= 226 * kMB};
}

float SimAndroid::GetBatteryTemperature() const {
  if (temperatureFails_) throw std::runtime_error("the battery service gave no temperature");
  return temperature_;
}

void SimAndroid::ShowToast(std::string_view text) {
  if (!hasActivity_) throw std::runtime_error("There is no current activity");
  toasts_.push_back({std::string(text), engine_.clock().UtcNow()});
}

void SimAndroid::CallStatic(std::string_view className, std::string_view operation) {
  if (!KnownOperation(className, operation)) {
    bool knownClass =
        className == platform::kQualityControlClass || className == platform::kWifiSettingsClass;
    throw std::runtime_error(knownClass ? "java.lang.NoSuchMethodError: " + std::string(operation)
                                        : "java.lang.ClassNotFoundException: " + std::string(className));
  }
  nativeCalls_.push_back({std::string(className), std::string(operation)});
}

platform::Android::Subscription SimAndroid::SubscribeLowMemory(std::function<void()> handler) {
  Subscription id = nextSubscription_++;
  lowMemory_.emplace(id, std::move(handler));
  return id;
}

void SimAndroid::UnsubscribeLowMemory(Subscription subscription) {
  lowMemory_.erase(subscription);
}

void SimAndroid::RaiseLowMemory() {
  // A handler may end its own or another subscription while the warning goes round.
  std::vector<Subscription> ids;
  for (const auto& [id, handler] : lowMemory_) ids.push_back(id);
  for (Subscription id : ids) {
    auto it = lowMemory_.find(id);
    if (it == lowMemory_.end()) continue;
    auto handler = it->second;
    handler();
  }
}

}  // namespace sim
