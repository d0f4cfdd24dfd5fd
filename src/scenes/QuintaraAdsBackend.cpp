#include "scenes/QuintaraAdsBackend.h"

#include "quintara/display/GameplayAdBinding.h"

namespace scenes {

using quintara::GameplayAdBinding;

void QuintaraAdsBackend::ShowInterstitial() {
  ++requests_["interstitial"];
  GameplayAdBinding::ShowInterstitial();
}

void QuintaraAdsBackend::ShowRewardedVideo(std::function<void()> onReward) {
  ++requests_["rewarded video"];
  GameplayAdBinding::ShowRewardedVideo([reward = std::move(onReward), delivered = rewardsDelivered_] {
    ++*delivered;
    if (reward) reward();
  });
}

void QuintaraAdsBackend::HideBanner() {
  GameplayAdBinding::HideBanner();
}

void QuintaraAdsBackend::ShowRectBanner(game::AdMobAdPosition admobPosition,
                                        game::MaxAdViewPosition maxPosition) {
  ++requests_["medium rectangle"];
  GameplayAdBinding::ShowRectBanner(static_cast<int>(admobPosition), static_cast<int>(maxPosition));
}

void QuintaraAdsBackend::HideRectBanner() {
  GameplayAdBinding::HideRectBanner();
}

}  // namespace scenes
