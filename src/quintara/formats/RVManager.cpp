#include "quintara/formats/RVManager.h"

#include <algorithm>
#include <cmath>

#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/formats/FormatSupport.h"
#include "quintara/record/DecisionNotes.h"
#include "quintara/remote/FirebaseManager.h"
#include "quintara/utils/PlaceholderReader.h"

namespace quintara {

thread_local engine::Ref<RVManager> RVManager::_Instance;

RVManager* RVManager::Instance() {
  return StoredOrFound(_Instance);
}

void RVManager::Awake() {
  if (!Instance()) _Instance = this;
}

void RVManager::Start() {
  try {
    platform::MaxAdEvents& e = MaxNetwork().Rewarded;
    e.OnAdLoadedEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxLoaded));
    e.OnAdLoadFailedEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxLoadFailed));
    e.OnAdDisplayedEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxDisplayed));
    e.OnAdHiddenEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxHidden));
    e.OnAdDisplayFailedEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxDisplayFailed));
    e.OnAdReceivedRewardEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxReward));
    e.OnAdRevenuePaidEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxRevenuePaid));
    e.OnAdClickedEvent.AddListener(Posted(maxEvents_, this, &RVManager::OnMaxClicked));
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while adding Max RV callbacks: ") + ex.what());
  }
}

void RVManager::Update(float) {
  try {
    maxEvents_->Drain();
  } catch (const std::exception& ex) {
    LogHandlerFailure(ex);
  }
  if (rewardedVideoAdClosed) DecideReward();
}

void RVManager::DecideReward() {
  Quintara* q = Quintara::Instance();
  if (rewardedVideoAdCallbackAction && rewardedVideoAdisCompleted) {
    rewardedVideoAdisCompleted = false;
    rewardedVideoAdClosed = false;
    std::function<void()> reward = std::move(rewardedVideoAdCallbackAction);
    rewardedVideoAdCallbackAction = nullptr;
    try {
      reward();
    } catch (const std::exception& ex) {
      Quintara::Log(std::string("Exception in the RV reward callback: ") + ex.what());
    }
    NoteRewardPaid(AdFormats::RewardedVideo);
    if (q) q->log("Rewarded Video Ad is completed with CALLBACK.");
    return;
  }
  rewardedVideoAdClosed = false;
  if (q) q->log("Rewarded Video Ad is not completed or callback is Null.");
}

void RVManager::AdmobRecord(AdStatus status, const std::optional<AdValue>& value) {
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logAdmobData(status, AdFormats::RewardedVideo, q.Placeholder_RV,
                                           q.RV_subPlaceholder, value);
}

void RVManager::MaxRecord(AdStatus status, const std::optional<MaxAdInfo>& info) {
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logMaxAdData(status, AdFormats::RewardedVideo, q.Placeholder_RV,
                                           q.RV_subPlaceholder, info);
}

void RVManager::loadRewardedVideoAds() {
  try {
    if (FirebaseManager::Instance().isQualityPoor()) return;
    Quintara& q = FormatFacade();
    PlaceholderReader& r = PlaceholderReader::Instance();
    q.log("Loading Rewarded Ads.");
    if (r.areRewardedAdmob && !isAdmobRVAvailable) {
      AdmobRecord(AdStatus::AdRequest);
      LoadAdmob();
    }
    if (r.areRewardedMax && !MaxNetwork().IsRewardedAdReady(q.ApplovoinRewardedVideoUnitID)) {
      MaxRecord(AdStatus::AdRequest);
      MaxNetwork().LoadRewardedAd(q.ApplovoinRewardedVideoUnitID);
    }
    if (!r.areRewardedAdmob && !r.areRewardedMax)
      q.log("Rewarded Ads are Disabled: No Rewarded Ads will be Loaded or Displayed.");
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while loading RVs: ") + ex.what());
  }
}

void RVManager::LoadAdmob() {
  if (rewardedVideoAd) {
    rewardedVideoAd->Destroy();
    rewardedVideoAd.reset();
  }
  AdMobNetwork().LoadRewardedAd(FormatFacade().AdmobRVideoID, platform::AdRequest{},
                                Bound(this, &RVManager::OnAdmobLoaded));
}

void RVManager::OnAdmobLoaded(std::shared_ptr<platform::RewardedAd> ad,
                              std::optional<platform::AdError> error) {
  Quintara& q = FormatFacade();
  q.log("Loading RewardedVideoAd");
  if (error || !ad) {
    q.log("HandleRewardedAdFailedToLoad event received with message: " + (error ? error->GetMessage() : ""));
    loadAnswers_.Failed(kNoteAdMob, error ? error->GetMessage() : "");
    return;
  }
  loadAnswers_.Loaded(kNoteAdMob);
  rewardedVideoAd = ad;
  isAdmobRVAvailable = true;
  q.log("HandleRewardedVideoAdLoaded event received with Network Admob.");
  ad->OnAdFullScreenContentOpened.AddListener(Bound(this, &RVManager::OnAdmobOpened));
  ad->OnAdFullScreenContentClosed.AddListener(Bound(this, &RVManager::OnAdmobClosed));
  ad->OnAdImpressionRecorded.AddListener(Bound(this, &RVManager::OnAdmobImpression));
  ad->OnAdClicked.AddListener(Bound(this, &RVManager::OnAdmobClicked));
  ad->OnAdFullScreenContentFailed.AddListener(Bound(this, &RVManager::OnAdmobFailed));
  ad->OnAdPaid.AddListener(Bound(this, &RVManager::OnAdmobPaid));
}

bool RVManager::isRewardedVideoAdAvailable(Placeholders placeholer, bool loadNewRV) {
  try {
    Quintara& q = FormatFacade();
    auto record = PlaceholderReader::Instance().getPlceHolderObj(placeholer);
    if (!record) {
      q.log("RV Json Object is Null. Check JSON");
      return false;
    }
    if (!record->RV.Enabled) {
      q.log("RV are Disabled from Json for Placeholder: " + ToString(placeholer));
      return false;
    }
    if (record->RV.Network == 2) {
      if (rewardedVideoAd && rewardedVideoAd->CanShowAd()) return true;
      if (loadNewRV) loadRewardedVideoAds();
      q.log("Admob RewardedAd is Null");
      return false;
    }
    if (MaxNetwork().IsRewardedAdReady(q.ApplovoinRewardedVideoUnitID)) return true;
    if (loadNewRV) loadRewardedVideoAds();
    return false;
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while checking RV availability: ") + ex.what());
    return false;
  }
}

// Every show starts from a clean slate, so a reward or close left over from an earlier show (or
// repeated by the network) cannot pay this one.
void RVManager::BeginShow(Screen network) {
  Quintara& q = FormatFacade();
  rewardedVideoAdisCompleted = false;
  rewardedVideoAdClosed = false;
  onScreen_ = network;
  shownPlaceholder_ = q.Placeholder_RV;
  shownSubPlaceholder_ = q.RV_subPlaceholder;
}

bool RVManager::EndShow(Screen network) {
  if (onScreen_ != network) return false;
  onScreen_ = Screen::None;
  if (shownAdmobAd_) {
    shownAdmobAd_->Destroy();
    shownAdmobAd_.reset();
  }
  return true;
}

// A request while a full-screen ad is up changes nothing of that ad: the placement it was shown
// for (which the facade has just overwritten) is put back for its remaining records.
void RVManager::Refuse() {
  Quintara& q = FormatFacade();
  q.log("Rewarded Video Refused: a Full Screen Ad is Already Showing.");
  if (onScreen_ == Screen::None) return;
  q.Placeholder_RV = shownPlaceholder_;
  q.RV_subPlaceholder = shownSubPlaceholder_;
}

bool RVManager::ShowAdmob(std::function<void()>& rewardedAdCompleted, bool writeShowRequest) {
  if (!rewardedVideoAd || !rewardedVideoAd->CanShowAd()) return false;
  Quintara& q = FormatFacade();
  q.pauseOpenAdsTemporarily();
  NoteShowing(AdFormats::RewardedVideo, kNoteAdMob, !writeShowRequest);
  rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
  if (writeShowRequest)
    FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::RewardedVideo, q.Placeholder_RV,
                                                       q.RV_subPlaceholder, "Admob");
  BeginShow(Screen::Admob);
  // The video leaves the load slot, so that loading the next one cannot destroy it on screen.
  shownAdmobAd_ = std::move(rewardedVideoAd);
  isAdmobRVAvailable = false;
  shownAdmobAd_->Show(Bound(this, &RVManager::OnAdmobReward));
  return true;
}

bool RVManager::showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                                     std::function<void()> rewardedFailedCallback) {
  auto fail = [&rewardedFailedCallback] {
    if (!rewardedFailedCallback) return;
    try {
      rewardedFailedCallback();
    } catch (const std::exception& ex) {
      Quintara::Log(std::string("Exception in the RV failure callback: ") + ex.what());
    }
  };
  const bool upBefore = onScreen_ != Screen::None;
  try {
    Quintara& q = FormatFacade();
    if (!q.AdsSDKInitialized) {
      q.log("SDK is not Initialized. Make sure you have called init function.");
      NoteNotStarted();
      return false;
    }
    if (FullScreenAdIsUp()) {
      Refuse();
      fail();
      return false;
    }
    auto record = PlaceholderReader::Instance().getPlceHolderObj(q.Placeholder_RV);
    if (!record) {
      q.log("RV Json Object is Null. Check JSON");
      NoteDisabled(ToString(q.Placeholder_RV) + ": no record");
      return false;
    }
    if (!record->RV.Enabled) {
      q.log("RV are Disabled from Json for Placeholder: " + ToString(q.Placeholder_RV));
      NoteDisabled(ToString(q.Placeholder_RV) + ".RV.Enabled false");
      return false;
    }
    if (record->RV.Network == 2) {
      if (ShowAdmob(rewardedAdCompleted, true)) return true;
      NoteUnfilled(AdFormats::RewardedVideo, kNoteAdMob, loadAnswers_.NoAd(kNoteAdMob));
      fail();
      AdmobRecord(AdStatus::AdFailedToShowIsNull);
      loadRewardedVideoAds();
      return false;
    }
    platform::Max& max = MaxNetwork();
    if (max.IsRewardedAdReady(q.ApplovoinRewardedVideoUnitID)) {
      q.pauseOpenAdsTemporarily();
      NoteShowing(AdFormats::RewardedVideo, kNoteMax);
      FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::RewardedVideo, q.Placeholder_RV,
                                                         q.RV_subPlaceholder, "Max");
      BeginShow(Screen::Max);
      max.ShowRewardedAd(q.ApplovoinRewardedVideoUnitID);
      rewardedVideoAdCallbackAction = std::move(rewardedAdCompleted);
      return true;
    }
    NoteUnfilled(AdFormats::RewardedVideo, kNoteMax, loadAnswers_.NoAd(kNoteMax));
    MaxRecord(AdStatus::AdFailedToShowIsNull);
    loadRewardedVideoAds();
    q.log("Max RV Failed to Show.");
    if (!q.ShowAdmobOnMaxFailOver) {
      fail();
      return false;
    }
    q.log("Trying to Show Admob RV on Max RV Fail");
    if (ShowAdmob(rewardedAdCompleted, false)) return true;
    q.log("Admob RV Failed to Show on Max RV Fail");
    NoteUnfilled(AdFormats::RewardedVideo, kNoteAdMob, loadAnswers_.NoAd(kNoteAdMob));
    fail();
    AdmobRecord(AdStatus::AdFailedToShow);
    loadRewardedVideoAds();
    return false;
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while showing RV: ") + ex.what());
    // A show that failed to start leaves nothing up that would refuse every later request.
    if (!upBefore) (void)EndShow(onScreen_);
    return false;
  }
}

void RVManager::OnMaxLoaded(const std::string&, const platform::MaxAdInfo& info) {
  loadAnswers_.Loaded(kNoteMax);
  FormatFacade().log("HandleRewardedVideoAdLoaded event received with Network:" + info.NetworkName);
}

void RVManager::OnMaxLoadFailed(const std::string&, const platform::MaxErrorInfo& error) {
  FormatFacade().log("HandleRewardedAdFailedToLoad event received");
  loadAnswers_.Failed(kNoteMax, error.Message);
  retryAttempt += 1;
  retryDelay = std::pow(2.0, std::min(6, retryAttempt));
  Invoke(retryDelay, [this] { loadRewardedVideoAds(); });
}

void RVManager::OnMaxDisplayed(const std::string&, const platform::MaxAdInfo&) {}

void RVManager::OnMaxHidden(const std::string&, const platform::MaxAdInfo&) {
  Quintara& q = FormatFacade();
  q.log("HandleRewardedVideoAdClosed event received");
  if (!EndShow(Screen::Max)) return;  // repeated, or no MAX video of ours is up
  q.lastAdShownTime = UtcNow();
  loadRewardedVideoAds();
  q.AdShowingAtTheMoment = false;
  // A MAX video that closes pays its reward, even when the reward event never came.
  rewardedVideoAdisCompleted = true;
  rewardedVideoAdClosed = true;
  q.enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnMaxDisplayFailed(const std::string&, const platform::MaxErrorInfo&,
                                   const platform::MaxAdInfo&) {
  Quintara& q = FormatFacade();
  q.enableOpenAdsWhichWereTemporarilyPaused();
  (void)EndShow(Screen::Max);
  q.log("OnRewardedAdFailedToDisplayEvent");
}

void RVManager::OnMaxReward(const std::string&, const platform::MaxReward&, const platform::MaxAdInfo&) {
  if (onScreen_ == Screen::Max) rewardedVideoAdisCompleted = true;
}

void RVManager::OnMaxClicked(const std::string&, const platform::MaxAdInfo& info) {
  MaxRecord(AdStatus::AdClick, ToSdk(info));
}

void RVManager::OnMaxRevenuePaid(const std::string&, const platform::MaxAdInfo& info) {
  Quintara& q = FormatFacade();
  q.lastAdShownTime = UtcNow();
  // An impression paid after its close marks nothing as showing.
  if (onScreen_ == Screen::Max) q.AdShowingAtTheMoment = true;
  LogMaxAdImpression(info);
  Quintara_AppsFlyer::Instance().trackMaxRevenue(ToSdk(info), AdFormats::RewardedVideo);
  MaxRecord(AdStatus::AdPaid, ToSdk(info));
}

void RVManager::OnAdmobReward(const platform::Reward&) {
  if (onScreen_ == Screen::Admob) rewardedVideoAdisCompleted = true;
}

// Only the shown video raises the opened, closed, failed and paid events; it left the load slot
// when it was shown, so `isAdmobRVAvailable` (which follows the slot) is not touched here.
void RVManager::OnAdmobOpened() {
  FormatFacade().log("HandleRewardedAdOpening event received for RV");
}

void RVManager::OnAdmobClosed() {
  Quintara& q = FormatFacade();
  q.log("HandleRewardedVideoAdClosed event received");
  if (!EndShow(Screen::Admob)) return;  // repeated
  q.lastAdShownTime = UtcNow();
  loadRewardedVideoAds();
  q.AdShowingAtTheMoment = false;
  rewardedVideoAdClosed = true;
  q.enableOpenAdsWhichWereTemporarilyPaused();
}

void RVManager::OnAdmobImpression() {
  FormatFacade().log("HandleRewardedVideoAdImpressionRecorded event received");
}

void RVManager::OnAdmobClicked() {
  FormatFacade().log("HandleRewardedVideoAdClicked event received");
  AdmobRecord(AdStatus::AdClick);
}

void RVManager::OnAdmobFailed(const platform::AdError& error) {
  FormatFacade().log("HandleRewardedAdFailedToShow event received with message: " + error.GetMessage());
  (void)EndShow(Screen::Admob);
}

void RVManager::OnAdmobPaid(const platform::AdValue& value) {
  Quintara& q = FormatFacade();
  q.log("Admob Ad Paid.");
  q.lastAdShownTime = UtcNow();
  if (onScreen_ == Screen::Admob) q.AdShowingAtTheMoment = true;
  AdmobRecord(AdStatus::AdPaid, ToSdk(value));
  Quintara_AppsFlyer::Instance().trackAdmobRevenue(ToSdk(value), AdFormats::RewardedVideo);
}

}  // namespace quintara
