#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class BatteryStatus { Unknown, Charging, Discharging, NotCharging, Full };
enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };
enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

// The rendering settings of the quality level in force, as plain state.
struct QualitySettings {
  ShadowResolution shadowResolution = ShadowResolution::High;
  float shadowDistance = 40;
  float shadowNearPlaneOffset = 3;
  int shadowCascades = 2;
  int globalTextureMipmapLimit = 0;
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
  int antiAliasing = 0;
  int vSyncCount = 1;
};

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

  // Screen. The sleep timeout: seconds without input before the screen dims, or one of the two
  // special values.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  [[nodiscard]] int sleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }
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
  [[nodiscard]] QualitySettings& quality() { return quality_; }
  [[nodiscard]] const QualitySettings& quality() const { return quality_; }

  // The game's managed heap: its size, and forced collections (counted).
  [[nodiscard]] std::int64_t heapSizeBytes() const { return heapSizeBytes_; }
  void SetHeapSizeBytes(std::int64_t bytes) { heapSizeBytes_ = bytes; }
  void CollectGarbage() { ++garbageCollections_; }
  [[nodiscard]] int garbageCollections() const { return garbageCollections_; }

  // The audio output's master switches: every game sound paused, and the master volume.
  [[nodiscard]] bool audioPaused() const { return audioPaused_; }
  void SetAudioPaused(bool paused) { audioPaused_ = paused; }
  [[nodiscard]] float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume) { masterVolume_ = volume; }

 private:
  int systemMemoryMB_ = 4096;
  float batteryLevel_ = 1.0f;
  BatteryStatus batteryStatus_ = BatteryStatus::Discharging;
  std::string deviceModel_ = "Simulated Phone";
  int sleepTimeout_ = kSystemSetting;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  int width_ = 2400, height_ = 1080;
  std::vector<std::string> qualityNames_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
  int qualityLevel_ = 3;
  ShadowQuality shadows_ = ShadowQuality::All;
  QualitySettings quality_;
  std::int64_t heapSizeBytes_ = 256ll * 1024 * 1024;
  int garbageCollections_ = 0;
  bool audioPaused_ = false;
  float masterVolume_ = 1;
};

}  // namespace engine
