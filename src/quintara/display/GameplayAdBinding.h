#pragma once

#include <functional>

namespace quintara {

// How the gameplay ad service's five operations are carried out by the facade's display API: every
// game request uses placement `Default` and sub-placement "Default". The service's SDK backend and
// the SDK's own scene glue both go through here. Without a facade each call does nothing.
struct GameplayAdBinding {
  static void ShowInterstitial();
  // `onReward` runs when the rewarded video completes, else never; no failure is reported.
  static void ShowRewardedVideo(std::function<void()> onReward);
  static void HideBanner();
  static void ShowRectBanner(int admobPosition, int maxPosition);
  static void HideRectBanner();
  // Whether there is a facade to carry the requests.
  [[nodiscard]] static bool available();
};

}  // namespace quintara
