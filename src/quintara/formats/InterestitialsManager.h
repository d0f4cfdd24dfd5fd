#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/AdMob.h"
#include "platform/Mailbox.h"
#include "platform/Max.h"
#include "quintara/record/LoadAnswers.h"
#include "quintara/remote/AnalyticsTypes.h"
#include "quintara/utils/AdConfig.h"

namespace quintara {

// Loads and shows interstitials through AdMob and AppLovin MAX: at most one loaded ad per
// network, the network chosen per placement at show time, fall-back from MAX to AdMob, MAX load
// retries with a growing delay, analytics for every step, and the caller's closed callback on the
// frame after the ad closes. One instance on the SDK's objects, alive for the whole run.
//
// MAX events may come from any thread: they are posted to a mailbox and handled at the start of
// the next per-frame step, in the order they arrived. AdMob events come on the main thread.
class InterestitialsManager : public engine::Component {
 public:
  // The stored manager, else the first found among the loaded scene objects; null when none.
  static InterestitialsManager* Instance();
  static void ResetInstance() { _Instance.reset(); }

  void loadInterestitials();
  [[nodiscard]] bool isInterestitialReadyToShow(Placeholders placeholder, bool LoadNewInter);
  // Shows an interstitial for the facade's `Placeholder_Inter`. True when a show started; the
  // callback then runs on the frame after the ad closes. False: nothing shown, nothing run.
  bool ShowInterestitial(std::function<void()> InterestitialAdClosedEvent);
  // An interstitial has been shown and has not closed or failed yet.
  [[nodiscard]] bool isAdOnScreen() const { return maxOnScreen_ || admobOnScreen_; }

  std::function<void()> InterAdClosedCallBack;
  int retryAttempt = 0;
  std::shared_ptr<platform::InterstitialAd> AdmobInterestitialAd;
  bool interAdClosed = false;
  double retryDelay = 0;
  bool AdmobAdAvailable = false;
  bool MaxAdAvailable = false;
  std::shared_ptr<const Placeholder> interTemp;

 protected:
  /// Called when the manager is created: stores it as the instance unless one is stored.
  void Awake() override;
  /// Called before the first frame: subscribes to the seven MAX interstitial events.
  void Start() override;
  /// Every frame: handles the MAX events that arrived, then runs a due closed callback.
  void Update(float deltaTime) override;

 private:
  LoadAnswers loadAnswers_;
  void LoadAdmob();
  void RetryMaxWithBackoff();
  bool ShowAdmob(bool writeShowRequest);
  void MaxRecord(AdStatus status, const std::optional<MaxAdInfo>& info = std::nullopt);
  void AdmobRecord(AdStatus status, const std::optional<AdValue>& value = std::nullopt);

  // AdMob events.
  void OnAdmobLoaded(std::shared_ptr<platform::InterstitialAd> ad, std::optional<platform::AdError> error);
  void OnAdmobOpened();
  void OnAdmobClosed();
  void OnAdmobImpression();
  void OnAdmobClicked();
  void OnAdmobFailed(const platform::AdError& error);
  void OnAdmobPaid(const platform::AdValue& value);
  // MAX events, on the main loop.
  void OnMaxLoaded(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxLoadFailed(const std::string& unit, const platform::MaxErrorInfo& error);
  void OnMaxDisplayed(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxClicked(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxHidden(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxDisplayFailed(const std::string& unit, const platform::MaxErrorInfo& error,
                          const platform::MaxAdInfo& info);
  void OnMaxRevenuePaid(const std::string& unit, const platform::MaxAdInfo& info);

  bool maxOnScreen_ = false;
  bool admobOnScreen_ = false;
  std::shared_ptr<platform::Mailbox> maxEvents_ = std::make_shared<platform::Mailbox>();
  static thread_local engine::Ref<InterestitialsManager> _Instance;
};

}  // namespace quintara
