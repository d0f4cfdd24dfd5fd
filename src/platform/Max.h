#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Event.h"

namespace platform {

// What the SDK uses of AppLovin MAX. Its events are raised on the main thread, except the revenue
// events (`OnAdRevenuePaidEvent`), which the SDK may raise on a thread of its own. Listeners are
// added on the main thread; whoever listens must hand such events over to the main loop.

struct MaxAdInfo {
  std::string AdUnitIdentifier;
  std::string AdFormat;  // MAX's format text: "INTER", "REWARDED", "BANNER", "MREC", "APPOPEN"
  std::string NetworkName;
  std::string NetworkPlacement;
  std::string Placement;
  std::string CreativeIdentifier;
  double Revenue = 0;  // US dollars
  std::string RevenuePrecision;
};

struct MaxErrorInfo {
  int Code = 0;
  std::string Message;
  [[nodiscard]] std::string ToString() const {
    return "Code: " + std::to_string(Code) + ", Message: " + Message;
  }
};

struct MaxReward {
  std::string Label;
  int Amount = 0;
};

// MAX's banner and ad-view (medium rectangle) positions, one set of values.
enum class MaxBannerPosition : int {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  Centered = 3,
  CenterLeft = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};
using MaxAdViewPosition = MaxBannerPosition;

// The events of one ad format; each carries the ad unit id first. Banners and medium rectangles
// raise only loaded, load failed, clicked and revenue paid; only rewarded ads raise the reward.
struct MaxAdEvents {
  engine::Event<const std::string&, const MaxAdInfo&> OnAdLoadedEvent;
  engine::Event<const std::string&, const MaxErrorInfo&> OnAdLoadFailedEvent;
  engine::Event<const std::string&, const MaxAdInfo&> OnAdDisplayedEvent;
  engine::Event<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> OnAdDisplayFailedEvent;
  engine::Event<const std::string&, const MaxAdInfo&> OnAdClickedEvent;
  engine::Event<const std::string&, const MaxAdInfo&> OnAdHiddenEvent;
  engine::Event<const std::string&, const MaxAdInfo&> OnAdRevenuePaidEvent;
  engine::Event<const std::string&, const MaxReward&, const MaxAdInfo&> OnAdReceivedRewardEvent;
};

class Max {
 public:
  virtual ~Max() = default;

  MaxAdEvents Interstitial, Rewarded, AppOpen, Banner, MRec;
  engine::Event<> OnSdkInitializedEvent;

  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void InitializeSdk() = 0;
  [[nodiscard]] virtual bool IsInitialized() const = 0;
  virtual void ShowMediationDebugger() = 0;
  virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;

  virtual void LoadInterstitial(const std::string& unitId) = 0;
  [[nodiscard]] virtual bool IsInterstitialReady(const std::string& unitId) const = 0;
  virtual void ShowInterstitial(const std::string& unitId, const std::string& placement = {},
                                const std::string& customData = {}) = 0;
  virtual void LoadRewardedAd(const std::string& unitId) = 0;
  [[nodiscard]] virtual bool IsRewardedAdReady(const std::string& unitId) const = 0;
  virtual void ShowRewardedAd(const std::string& unitId, const std::string& placement = {},
                              const std::string& customData = {}) = 0;
  virtual void LoadAppOpenAd(const std::string& unitId) = 0;
  [[nodiscard]] virtual bool IsAppOpenAdReady(const std::string& unitId) const = 0;
  virtual void ShowAppOpenAd(const std::string& unitId, const std::string& placement = {},
                             const std::string& customData = {}) = 0;

  // A banner is created at a position and loads once shown; it is addressed by its unit id.
  virtual void CreateBanner(const std::string& unitId, MaxBannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unitId, engine::Color color) = 0;
  virtual void ShowBanner(const std::string& unitId) = 0;
  virtual void HideBanner(const std::string& unitId) = 0;
  // Destroying what does not exist does nothing; before the SDK is initialised it throws
  // std::runtime_error.
  virtual void DestroyBanner(const std::string& unitId) = 0;
  virtual void CreateMRec(const std::string& unitId, MaxAdViewPosition position) = 0;
  virtual void ShowMRec(const std::string& unitId) = 0;
  virtual void HideMRec(const std::string& unitId) = 0;
  virtual void DestroyMRec(const std::string& unitId) = 0;
};

}  // namespace platform
