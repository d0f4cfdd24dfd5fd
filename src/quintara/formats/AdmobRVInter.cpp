#include "quintara/formats/AdmobRVInter.h"

#include <algorithm>
#include <cmath>

#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/formats/FormatSupport.h"
#include "quintara/record/DecisionNotes.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

thread_local engine::Ref<AdmobRVInter> AdmobRVInter::_Instance;

AdmobRVInter* AdmobRVInter::Instance() {
  return StoredOrFound(_Instance);
}

void AdmobRVInter::Awake() {
  if (!Instance()) _Instance = this;
}

void AdmobRVInter::Run(const std::function<void()>& callback, const char* which) {
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception in the RV Inter ") + which + " callback: " + ex.what());
  }
}

void AdmobRVInter::Update(float) {
  showEndDue_ = false;
  if (adCompleted) {
    adCompleted = false;
    if (rvCompletedCallBack) NoteRewardPaid(AdFormats::RewardedInterestitial);
    Run(rvCompletedCallBack, "completed");
  }
  if (adFailed) {
    adFailed = false;
    Run(rvFailedCallBack, "failed");
  }
  if (invokeLoadCall) {
    invokeLoadCall = false;
    retryAttempt += 1;
    retryDelay = std::pow(2.0, std::min(6, retryAttempt));
    Invoke(retryDelay, [this] { loadAdmobRVInter(); });
  }
}

void AdmobRVInter::Record(AdStatus status, const std::optional<AdValue>& value) {
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logAdmobData(status, AdFormats::RewardedInterestitial, q.Placeholder_RVInter,
                                           q.RVInter_subPlaceholder, value);
}

bool AdmobRVInter::isRewardedIntertitialAvailable() {
  try {
    return _rewardedInterstitialAd && _rewardedInterstitialAd->CanShowAd();
  } catch (const std::exception&) {
    return false;
  }
}

void AdmobRVInter::loadAdmobRVInter() {
  try {
    if (FirebaseManager::Instance().isQualityPoor() || CurrentlyTheAdIsBeingLoaded) return;
    if (showRunning_) {
      // Loading would destroy the ad on screen; its close schedules the reload.
      FormatFacade().log("Rewarded interstitial load held until the ad on screen closes.");
      return;
    }
    CurrentlyTheAdIsBeingLoaded = true;
    Record(AdStatus::AdRequest);
    if (_rewardedInterstitialAd) {
      _rewardedInterstitialAd->Destroy();
      _rewardedInterstitialAd.reset();
    }
    AdMobNetwork().LoadRewardedInterstitialAd(FormatFacade().AdmobRVInterID, platform::AdRequest{},
                                              Bound(this, &AdmobRVInter::OnLoaded));
  } catch (const std::exception& ex) {
    CurrentlyTheAdIsBeingLoaded = false;
    Quintara::Log(std::string("Exception while loading RV Inter: ") + ex.what());
  }
}

void AdmobRVInter::OnLoaded(std::shared_ptr<platform::RewardedInterstitialAd> ad,
                            std::optional<platform::AdError> error) {
  Quintara& q = FormatFacade();
  if (error || !ad) {
    q.log("rewarded interstitial ad failed to load an ad with error : " + (error ? error->GetMessage() : ""));
    CurrentlyTheAdIsBeingLoaded = false;
    loadAnswers_.Failed(kNoteAdMob, error ? error->GetMessage() : "");
    return;
  }
  loadAnswers_.Loaded(kNoteAdMob);
  q.log("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo());
  _rewardedInterstitialAd = ad;
  ad->OnAdPaid.AddListener(Bound(this, &AdmobRVInter::OnPaid));
  ad->OnAdImpressionRecorded.AddListener(Bound(this, &AdmobRVInter::OnImpression));
  ad->OnAdClicked.AddListener(Bound(this, &AdmobRVInter::OnClicked));
  ad->OnAdFullScreenContentOpened.AddListener(Bound(this, &AdmobRVInter::OnOpened));
  ad->OnAdFullScreenContentClosed.AddListener(Bound(this, &AdmobRVInter::OnClosed));
  ad->OnAdFullScreenContentFailed.AddListener(Bound(this, &AdmobRVInter::OnFailed));
}

// A request while a full-screen ad is up changes nothing of that ad (its callbacks, its reload, the
// placement the facade has just overwritten); only the refused request's own failure runs.
void AdmobRVInter::Refuse(const std::function<void()>& rewardedFailedCallback) {
  Quintara& q = FormatFacade();
  q.log("Rewarded Interstitial Refused: a Full Screen Ad is Already Showing.");
  if (showRunning_) {
    q.Placeholder_RVInter = shownPlaceholder_;
    q.RVInter_subPlaceholder = shownSubPlaceholder_;
  }
  Run(rewardedFailedCallback, "failed");
}

bool AdmobRVInter::showAdmobRVInter(Placeholders placeHolderName, std::function<void()> rewardedAdCompleted,
                                    std::function<void()> rewardedFailedCallback) {
  const bool upBefore = showRunning_;
  try {
    if (FullScreenAdIsUp()) {
      Refuse(rewardedFailedCallback);
      return false;
    }
    rvCompletedCallBack = std::move(rewardedAdCompleted);
    rvFailedCallBack = std::move(rewardedFailedCallback);
    Quintara& q = FormatFacade();
    if (isRewardedIntertitialAvailable()) {
      FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::RewardedInterestitial, placeHolderName,
                                                         q.RVInter_subPlaceholder, "Admob");
      // A tap belongs to the show it happened in; each show starts untapped and unrewarded.
      CheckFocus = false;
      adRewarded = false;
      showRunning_ = true;
      shownPlaceholder_ = q.Placeholder_RVInter;
      shownSubPlaceholder_ = q.RVInter_subPlaceholder;
      NoteShowing(AdFormats::RewardedInterestitial, kNoteAdMob);
      _rewardedInterstitialAd->Show(Bound(this, &AdmobRVInter::OnReward));
      return true;
    }
    q.log("Admob RV Inter Failed to Show. Either it is Null of is not Able to Show. Trying to Load Again.");
    adFailed = true;
    invokeLoadCall = true;
    NoteUnfilled(AdFormats::RewardedInterestitial, kNoteAdMob, loadAnswers_.NoAd(kNoteAdMob));
    Record(AdStatus::AdFailedToShow);
    return false;
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while showing RV Inter: ") + ex.what());
    // A show that failed to start leaves nothing up that would refuse every later request.
    showRunning_ = showRunning_ && upBefore;
    return false;
  }
}

void AdmobRVInter::OnReward(const platform::Reward&) {
  if (showRunning_) adRewarded = true;
}

void AdmobRVInter::OnOpened() {
  CurrentlyTheAdIsBeingLoaded = false;
  FormatFacade().pauseOpenAdsTemporarily();
}

void AdmobRVInter::OnClicked() {
  CheckFocus = true;
  FormatFacade().log("Rewarded interstitial ad was clicked.");
  Record(AdStatus::AdClick);
}

void AdmobRVInter::OnImpression() {
  FormatFacade().log("Admob Rewarded interstitial ad recorded an impression.");
}

void AdmobRVInter::OnClosed() {
  Quintara& q = FormatFacade();
  q.enableOpenAdsWhichWereTemporarilyPaused();
  q.log("Rewarded interstitial ad full screen content closed.");
  if (!showRunning_) return;
  showRunning_ = false;
  showEndDue_ = true;
  if (!CheckFocus) {
    if (adRewarded) {
      adRewarded = false;
      adCompleted = true;
    } else {
      adFailed = true;
    }
  }
  CurrentlyTheAdIsBeingLoaded = false;
  invokeLoadCall = true;
}

void AdmobRVInter::OnFailed(const platform::AdError& error) {
  CurrentlyTheAdIsBeingLoaded = false;
  FormatFacade().log("Rewarded interstitial ad failed to open full screen content with error : " +
                     error.GetMessage());
  if (!showRunning_) return;
  showRunning_ = false;
  showEndDue_ = true;
  adFailed = true;
  invokeLoadCall = true;
}

void AdmobRVInter::OnPaid(const platform::AdValue& value) {
  FormatFacade().log(Fmt("Rewarded interstitial ad paid {0} {1}.",
                         {std::to_string(value.Value / 1000000), value.CurrencyCode}));
  Quintara_AppsFlyer::Instance().trackAdmobRevenue(ToSdk(value), AdFormats::RewardedInterestitial);
  Record(AdStatus::AdPaid, ToSdk(value));
}

}  // namespace quintara
