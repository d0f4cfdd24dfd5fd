#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/ads/AdsBackend.h"

namespace scenes {

// The gameplay ad service's backend in the shipped build: every request goes to the SDK's display
// API (placement `Default`, sub-placement "Default"), so configuration, pacing, the networks and
// analytics decide what the player sees. It also counts what the game asked for and the rewards
// that reached it, for the run's summary.
class QuintaraAdsBackend final : public game::AdsBackend {
 public:
  void ShowInterstitial() override;
  void ShowRewardedVideo(std::function<void()> onReward) override;
  void HideBanner() override;
  void ShowRectBanner(game::AdMobAdPosition admobPosition, game::MaxAdViewPosition maxPosition) override;
  void HideRectBanner() override;

  // Requests by format ("interstitial", "rewarded video", "medium rectangle").
  [[nodiscard]] const std::map<std::string, int>& requests() const { return requests_; }
  [[nodiscard]] int rewardsDelivered() const { return *rewardsDelivered_; }

 private:
  std::map<std::string, int> requests_;
  std::shared_ptr<int> rewardsDelivered_ = std::make_shared<int>(0);  // shared with pending rewards
};

}  // namespace scenes
