#pragma once

#include <string>
#include <vector>

namespace engine {

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class ShadowQuality { Disable, HardOnly, All };

// The phone's hardware and display settings. Tests and the simulator set the readings.
class Device {
 public:
  // Memory and battery.
  [[nodiscard]] int systemMemorySize() const { return systemMemoryMB_; }
  void SetSystemMemorySize(int mb) { systemMemoryMB_ = mb; }
  // 0..1, or -1 when the device cannot tell.
  [[nodiscard]] float batteryLevel() const { return batteryLevel_; }
  void SetBatteryLevel(float level) { batteryLevel_ = level; }
  [[nodiscard]] BatteryStatus batteryStatus() const { return batteryStatus_; }
  void SetBatteryStatus(BatteryStatus s) { batteryStatus_ = s; }
  [[nodiscard]] const std::string& deviceModel() const { return deviceModel_; }
  void SetDeviceModel(std::string m) { deviceModel_ = std::move(m); }

  // Screen.
  [[nodiscard]] ScreenOrientation orientation() const { return orientation_; }
  void SetOrientation(ScreenOrientation o) { orientation_ = o; }
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  void SetResolution(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // Quality settings.
  [[nodiscard]] const std::vector<std::string>& qualityNames() const { return qualityNames_; }
  [[nodiscard]] int qualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int level) {
    if (level >= 0 && level < static_cast<int>(qualityNames_.size())) qualityLevel_ = level;
  }
  [[nodiscard]] ShadowQuality shadows() const { return shadows_; }
  void SetShadows(ShadowQuality s) { shadows_ = s; }

 private:
  int systemMemoryMB_ = 4096;
  float batteryLevel_ = 1.0f;
  BatteryStatus batteryStatus_ = BatteryStatus::Discharging;
  std::string deviceModel_ = "Simulated Phone";
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  int width_ = 2400, height_ = 1080;
  std::vector<std::string> qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int qualityLevel_ = 3;
  ShadowQuality shadows_ = ShadowQuality::All;
};

}  // namespace engine
