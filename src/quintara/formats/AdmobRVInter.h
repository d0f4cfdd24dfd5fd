#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/AdMob.h"
#include "quintara/record/LoadAnswers.h"
#include "quintara/remote/AnalyticsTypes.h"

namespace quintara {

// Serves rewarded interstitials through AdMob: keeps one ad loaded, shows it for the facade's
// rewarded-interstitial placement, turns its close into the completed or the failed callback
// (neither when the player tapped the ad) on the next frame, and reloads after every show with a
// growing delay. An ad that has opened stays until it closes or fails: a reload waits for its close,
// and a request while any full-screen ad is up is refused at once with its own failure callback.
// Lives on the facade's `RVInterObj`, inactive until rewarded interstitials are switched on.
class AdmobRVInter : public engine::Component {
 public:
  // The stored manager, else the first found among the active scene objects; null when none.
  static AdmobRVInter* Instance();
  static void ResetInstance() { _Instance.reset(); }

  [[nodiscard]] bool isRewardedIntertitialAvailable();
  void loadAdmobRVInter();
  bool showAdmobRVInter(Placeholders placeHolderName, std::function<void()> rewardedAdCompleted,
                        std::function<void()> rewardedFailedCallback);
  // An ad is on screen, or its close or failure has not been turned into its callback yet.
  [[nodiscard]] bool isAdUp() const { return showRunning_ || showEndDue_; }

  bool CheckFocus = false;
  std::shared_ptr<platform::RewardedInterstitialAd> _rewardedInterstitialAd;
  int retryAttempt = 0;
  double retryDelay = 0;
  bool CurrentlyTheAdIsBeingLoaded = false;
  bool adCompleted = false;
  bool adFailed = false;
  bool invokeLoadCall = false;
  bool adRewarded = false;
  std::function<void()> rvCompletedCallBack;
  std::function<void()> rvFailedCallBack;

 protected:
  /// Called when the manager's object is first activated: stores it as the instance unless one is.
  void Awake() override;
  /// Every frame: runs a due completed or failed callback, then schedules a due reload.
  void Update(float deltaTime) override;

 private:
  LoadAnswers loadAnswers_;
  void Refuse(const std::function<void()>& rewardedFailedCallback);
  void Record(AdStatus status, const std::optional<AdValue>& value = std::nullopt);
  static void Run(const std::function<void()>& callback, const char* which);
  void OnLoaded(std::shared_ptr<platform::RewardedInterstitialAd> ad, std::optional<platform::AdError> error);
  void OnReward(const platform::Reward& reward);
  void OnPaid(const platform::AdValue& value);
  void OnImpression();
  void OnClicked();
  void OnOpened();
  void OnClosed();
  void OnFailed(const platform::AdError& error);

  // The shown ad's close or failure has not come yet; a repeated close or failure event of the same
  // show changes nothing. The placement of the show is kept for a refused request.
  bool showRunning_ = false;
  // The shown ad has closed or failed and its callback runs on the next frame.
  bool showEndDue_ = false;
  Placeholders shownPlaceholder_ = Placeholders::Default;
  std::string shownSubPlaceholder_;
  static thread_local engine::Ref<AdmobRVInter> _Instance;
};

}  // namespace quintara
