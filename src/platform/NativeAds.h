#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "platform/AdMob.h"

namespace platform {

// The native-ad package: a holder component on a screen loads and shows one native ad (served by
// AdMob) by itself whenever its object is activated, and raises the ad's events for whoever
// listens. The loading itself is the package's service below.

struct NativeAdCallbacks {
  std::function<void(const std::string& eventData)> loaded;
  std::function<void(const std::string& failure)> failed;
  std::function<void()> clicked;
  std::function<void(const AdValue&)> paid;
};

class NativeAdLoader {
 public:
  virtual ~NativeAdLoader() = default;
  // Requests one native ad; the callbacks run on the main thread, any number of times for clicks.
  virtual void LoadNativeAd(const std::string& unitId, NativeAdCallbacks callbacks) = 0;
};

class NativeAdHolder : public engine::Component {
 public:
  engine::Event<const std::string&> AdLoaded;
  engine::Event<const std::string&> AdFailed;
  engine::Event<> AdClicked;
  engine::Event<const AdValue&> OnAdPaid;

  std::string adUnitId;  // set in the scene

  [[nodiscard]] int requests() const { return requests_; }

 protected:
  /// Called each time the holder's object becomes active: requests a fresh native ad from the
  /// package's loader (none is requested while no loader is installed).
  void OnEnable() override;

 private:
  int requests_ = 0;
};

}  // namespace platform
