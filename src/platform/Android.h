#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// The app's own native Android classes that the SDK calls.
inline constexpr std::string_view kQualityControlClass = "QualityControl";
inline constexpr std::string_view kWifiSettingsClass = "com.quintara.wifi.WifiSettings";

// The activity manager's memory information, in bytes.
struct MemoryInfo {
  std::int64_t availMem = 0;
  std::int64_t totalMem = 0;
  std::int64_t threshold = 0;
  bool lowMemory = false;
};

// The Android services the SDK reaches directly. Readings and calls throw std::runtime_error when
// the platform cannot answer (no activity, an unknown class or operation).
class Android {
 public:
  using Subscription = int;

  virtual ~Android() = default;
  // Whether the app has a current activity (none while it starts or after it finished).
  [[nodiscard]] virtual bool hasCurrentActivity() const = 0;
  // `getSystemService("activity")` of the current activity, then `getMemoryInfo`.
  [[nodiscard]] virtual MemoryInfo GetMemoryInfo() const = 0;
  // The battery's temperature in degrees Celsius.
  [[nodiscard]] virtual float GetBatteryTemperature() const = 0;
  // A toast of the short duration on the current activity's UI thread.
  virtual void ShowToast(std::string_view text) = 0;
  // Calls a static operation without arguments of one of the app's native classes.
  virtual void CallStatic(std::string_view className, std::string_view operation) = 0;
  // The activity's low-memory warning, delivered on the main thread.
  virtual Subscription SubscribeLowMemory(std::function<void()> handler) = 0;
  // Ends a subscription; an unknown or ended one is ignored.
  virtual void UnsubscribeLowMemory(Subscription subscription) = 0;
};

}  // namespace platform
