#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Event.h"

namespace platform {

// What the SDK uses of Google's AdMob. Ad events are raised on the main thread once the SDK has
// been told to (`SetRaiseAdEventsOnMainThread(true)`), which the start-up always does.

// A paid impression: millionths of the currency unit, and the currency code.
struct AdValue {
  std::int64_t Value = 0;
  std::string CurrencyCode;
  int Precision = 0;
};

struct AdError {
  int Code = 0;
  std::string Message;
  [[nodiscard]] const std::string& GetMessage() const { return Message; }
};

struct Reward {
  std::string Type;
  double Amount = 0;
};

// An ad request; its text extras travel with it (the collapsible-banner extra, for one).
struct AdRequest {
  std::map<std::string, std::string> Extras;
};

// AdMob's anchor positions, with AdMob's own values.
enum class AdPosition : int {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};
[[nodiscard]] const char* ToString(AdPosition p);

struct AdSize {
  int Width = 320;
  int Height = 50;
  bool operator==(const AdSize&) const = default;
};
inline constexpr AdSize kAdSizeBanner{320, 50};
inline constexpr AdSize kAdSizeMediumRectangle{300, 250};
inline constexpr int kAdSizeFullWidth = -1;

// One loaded full-screen ad. Each ad object is shown at most once; its events are this ad's.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  [[nodiscard]] virtual bool CanShowAd() const = 0;
  // Frees the ad; a destroyed ad raises no further events and cannot be shown.
  virtual void Destroy() = 0;
  [[nodiscard]] virtual std::string GetResponseInfo() const = 0;

  engine::Event<> OnAdFullScreenContentOpened;
  engine::Event<> OnAdFullScreenContentClosed;
  engine::Event<> OnAdImpressionRecorded;
  engine::Event<> OnAdClicked;
  engine::Event<const AdError&> OnAdFullScreenContentFailed;
  engine::Event<const AdValue&> OnAdPaid;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};
class AppOpenAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};
// Rewarded formats call `onReward` when the player has earned the reward.
class RewardedAd : public FullScreenAd {
 public:
  virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};
class RewardedInterstitialAd : public FullScreenAd {
 public:
  virtual void Show(std::function<void(const Reward&)> onReward) = 0;
};

// A banner or medium rectangle placed at an anchor; it appears once loaded.
class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  // Removes the view; a destroyed view raises no further events.
  virtual void Destroy() = 0;
  [[nodiscard]] virtual AdSize GetAdSize() const = 0;
  [[nodiscard]] virtual AdPosition GetPosition() const = 0;

  engine::Event<> OnBannerAdLoaded;
  engine::Event<const AdError&> OnBannerAdLoadFailed;
  engine::Event<> OnAdFullScreenContentOpened;  // the player tapped it and left for its page
  engine::Event<> OnAdFullScreenContentClosed;
  engine::Event<const AdValue&> OnAdPaid;
};

// Completion of a load: the ad, or the error (never both).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>;

class AdMob {
 public:
  virtual ~AdMob() = default;
  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void LoadInterstitialAd(const std::string& unitId, const AdRequest& request,
                                  AdLoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewardedAd(const std::string& unitId, const AdRequest& request,
                              AdLoadCallback<RewardedAd> done) = 0;
  virtual void LoadRewardedInterstitialAd(const std::string& unitId, const AdRequest& request,
                                          AdLoadCallback<RewardedInterstitialAd> done) = 0;
  virtual void LoadAppOpenAd(const std::string& unitId, const AdRequest& request,
                             AdLoadCallback<AppOpenAd> done) = 0;
  [[nodiscard]] virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                                     AdPosition position) = 0;
  // The anchored adaptive banner size for the current orientation at `width` (kAdSizeFullWidth:
  // the screen's width).
  [[nodiscard]] virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
      int width) const = 0;
};

}  // namespace platform
