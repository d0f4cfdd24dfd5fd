#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "quintara/core/DeviceQualityLevel.h"

namespace quintara {

// The settings and hand-over flags that configuration and start-up set on the SDK managers of
// other parts (quality adjuster, review manager, AdMob banners, app-open manager). They live here,
// in the remote-configuration manager that writes them, for the run; each of those managers reads
// its fields from here.
struct ManagerSwitches {
  // QualityAdjuster
  bool EnableQualityAdjuster = false;
  bool KeepCheckingQuality = false;
  bool ChangeResolution = false;
  DeviceQualityLevel CurrentQuality = DeviceQualityLevel::UnDefined;
  // Runs the adjuster's first adjustment with the caller's name; none while no adjuster exists.
  std::function<void(const std::string& caller)> AdjustQualitySettings;

  // GooglePlayReviewManager
  bool EnableInAppReview = false;
  int ReviewDialogType = 2;

  // AdmobBanners
  bool AreExpandableBanner = false;

  // OpenAdsManager
  bool preLoadOpenAd = false;
  bool ShowInterestitialOnResume = false;
  std::atomic<bool> StartOpenAdLogic{false};  // begin the launch sequence on the next frame
  std::atomic<bool> InitSDKManually{false};   // start the networks after a launch without internet
};

}  // namespace quintara
