#pragma once

#include <memory>
#include <string>

#include "platform/NativeAds.h"
#include "sim/SimProfile.h"

namespace engine {
class Engine;
}

namespace sim {

// The native-ad package's loading, with the behaviour of the profile's "admob" "native" section:
// a request fills or fails after the latency; a filled ad pays its impression shortly after it
// appears and is sometimes tapped.
class SimNativeAds final : public platform::NativeAdLoader {
 public:
  SimNativeAds(engine::Engine& engine, std::shared_ptr<SimProfile> profile);
  void LoadNativeAd(const std::string& unitId, platform::NativeAdCallbacks callbacks) override;
  [[nodiscard]] int requests() const { return requests_; }

 private:
  engine::Engine& engine_;
  std::shared_ptr<SimProfile> profile_;
  Dice dice_;
  int requests_ = 0;
};

}  // namespace sim
