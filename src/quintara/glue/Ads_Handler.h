#pragma once

#include "engine/Component.h"

namespace quintara {

// An ad tied to a panel's visibility: a medium rectangle at bottom-right while the panel shows,
// or an interstitial each time it appears.
class Ads_Handler : public engine::Component {
 public:
  enum class AdFormat { Banner = 0, Interstitial = 1 };  // Banner: here a medium rectangle

  explicit Ads_Handler(AdFormat type = AdFormat::Banner) : adType(type) {}

  AdFormat adType;

 protected:
  /// Each time the panel's object becomes active: asks for its ad.
  void OnEnable() override;
  /// When the panel's object is hidden: takes a medium rectangle down again.
  void OnDisable() override;
};

}  // namespace quintara
