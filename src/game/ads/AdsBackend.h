#pragma once

#include <functional>

#include "game/ads/AdPositions.h"

namespace game {

// What carries out the gameplay ad service's requests: the SDK's display API in the shipped game,
// a recorder in tests. Every call is made on the main thread and must neither block nor throw.
class AdsBackend {
 public:
  virtual ~AdsBackend() = default;

  virtual void ShowInterstitial() = 0;
  // `onReward` runs once, on the main thread, on the frame after a completed video closes; when no
  // video can be shown or it does not count as completed it never runs.
  virtual void ShowRewardedVideo(std::function<void()> onReward) = 0;
  virtual void HideBanner() = 0;
  virtual void ShowRectBanner(AdMobAdPosition admobPosition, MaxAdViewPosition maxPosition) = 0;
  virtual void HideRectBanner() = 0;
};

}  // namespace game
