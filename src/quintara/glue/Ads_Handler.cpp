#include "quintara/glue/Ads_Handler.h"

#include "quintara/display/GameplayAdBinding.h"

namespace quintara {

namespace {
constexpr int kAdmobBottomRight = 5;
constexpr int kMaxBottomRight = 8;
}  // namespace

void Ads_Handler::OnEnable() {
  if (adType == AdFormat::Banner)
    GameplayAdBinding::ShowRectBanner(kAdmobBottomRight, kMaxBottomRight);
  else
    GameplayAdBinding::ShowInterstitial();
}

void Ads_Handler::OnDisable() {
  if (adType == AdFormat::Banner) GameplayAdBinding::HideRectBanner();
}

}  // namespace quintara
