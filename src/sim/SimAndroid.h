#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "platform/Android.h"

namespace engine {
class Engine;
}

namespace sim {

// The Android side of the phone: the activity manager's memory reading, the battery's
// temperature, toasts, the app's own native classes ("QualityControl" with "create" and "start",
// the Wi-Fi settings class with "openWifiSettings") and the low-memory warning. Each reading can be
// made to fail; every toast and native call is recorded.
class SimAndroid final : public platform::Android {
 public:
  struct Toast {
    std::string text;
    engine::Clock::TimePoint at;
  };
  struct NativeCall {
    std::string className;
    std::string operation;
  };

  explicit SimAndroid(engine::Engine& engine) : engine_(engine) {}

  [[nodiscard]] bool hasCurrentActivity() const override { return hasActivity_; }
  [[nodiscard]] platform::MemoryInfo GetMemoryInfo() const override;
  [[nodiscard]] float GetBatteryTemperature() const override;
  void ShowToast(std::string_view text) override;
  void CallStatic(std::string_view className, std::string_view operation) override;
  Subscription SubscribeLowMemory(std::function<void()> handler) override;
  void UnsubscribeLowMemory(Subscription subscription) override;

  // Steering.
  void SetHasCurrentActivity(bool has) { hasActivity_ = has; }
  void SetAvailableMemoryMB(std::int64_t mb) { availMB_ = mb; }
  void SetTotalMemoryMB(std::int64_t mb) { totalMB_ = mb; }
  void SetMemoryReadingFails(bool fails) { memoryFails_ = fails; }
  void SetBatteryTemperature(float celsius) { temperature_ = celsius; }
  void SetTemperatureReadingFails(bool fails) { temperatureFails_ = fails; }
  // Delivers the low-memory warning to every subscriber, as the system would.
  void RaiseLowMemory();

  // Reading.
  [[nodiscard]] const std::vector<Toast>& toasts() const { return toasts_; }
  [[nodiscard]] const std::vector<NativeCall>& nativeCalls() const { return nativeCalls_; }
  [[nodiscard]] std::size_t lowMemorySubscribers() const { return lowMemory_.size(); }

 private:
  engine::Engine& engine_;
  bool hasActivity_ = true;
  std::int64_t availMB_ = 2600;
  std::int64_t totalMB_ = 4096;
  bool memoryFails_ = false;
  float temperature_ = 31.5f;
  bool temperatureFails_ = false;
  std::vector<Toast> toasts_;
  std::vector<NativeCall> nativeCalls_;
  std::map<Subscription, std::function<void()>> lowMemory_;
  Subscription nextSubscription_ = 1;
};

}  // namespace sim
