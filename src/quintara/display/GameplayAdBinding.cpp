#include "quintara/display/GameplayAdBinding.h"

#include "quintara/core/Quintara.h"

namespace quintara {

bool GameplayAdBinding::available() {
  return Quintara::Instance() != nullptr;
}

void GameplayAdBinding::ShowInterstitial() {
  if (Quintara* q = Quintara::Instance())
    (void)q->ShowInterestitial(Placeholders::Default, "Default", nullptr);
}

void GameplayAdBinding::ShowRewardedVideo(std::function<void()> onReward) {
  if (Quintara* q = Quintara::Instance())
    q->showRewardedVideoAds(Placeholders::Default, "Default", std::move(onReward), nullptr);
}

void GameplayAdBinding::HideBanner() {
  if (Quintara* q = Quintara::Instance()) q->hideBanner();
}

void GameplayAdBinding::ShowRectBanner(int admobPosition, int maxPosition) {
  if (Quintara* q = Quintara::Instance())
    q->showBigBanner(Placeholders::Default, "Default", admobPosition, maxPosition);
}

void GameplayAdBinding::HideRectBanner() {
  if (Quintara* q = Quintara::Instance()) q->hideBigBanner();
}

}  // namespace quintara
