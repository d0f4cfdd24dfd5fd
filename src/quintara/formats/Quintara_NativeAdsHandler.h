#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/NativeAds.h"

namespace quintara {

// Switches a screen's native ad on or off from remote configuration and connects its events to
// the SDK: a tap pauses app-open ads for a while, a paid impression goes to attribution and then
// analytics. The native ad itself is the holder's business (`nativeAdComponent`, set in the scene).
class Quintara_NativeAdsHandler : public engine::Component {
 public:
  engine::Ref<platform::NativeAdHolder> nativeAdComponent;

 protected:
  /// Called before the first frame, when the holder of the same scene exists.
  void Start() override;

 private:
  void OnLoaded(const std::string& data);
  void OnFailed(const std::string& failure);
  void OnClicked();
  void OnPaid(const platform::AdValue& value);
};

}  // namespace quintara
