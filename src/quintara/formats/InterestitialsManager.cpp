#include "quintara/formats/InterestitialsManager.h"

#include <algorithm>
#include <cmath>

#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/formats/FormatSupport.h"
#include "quintara/record/DecisionNotes.h"
#include "quintara/remote/FirebaseManager.h"
#include "quintara/utils/PlaceholderReader.h"

namespace quintara {

thread_local engine::Ref<InterestitialsManager> InterestitialsManager::_Instance;

InterestitialsManager* InterestitialsManager::Instance() {
  return StoredOrFound(_Instance);
}

void InterestitialsManager::Awake() {
  if (!Instance()) _Instance = this;
}

void InterestitialsManager::Start() {
  try {
    platform::MaxAdEvents& e = MaxNetwork().Interstitial;
    e.OnAdLoadedEvent.AddListener(Posted(maxEvents_, this, &InterestitialsManager::OnMaxLoaded));
    e.OnAdLoadFailedEvent.AddListener(Posted(maxEvents_, this, &InterestitialsManager::OnMaxLoadFailed));
    e.OnAdDisplayedEvent.AddListener(Posted(maxEvents_, this, &InterestitialsManager::OnMaxDisplayed));
    e.OnAdClickedEvent.AddListener(Posted(maxEvents_, this, &InterestitialsManager::OnMaxClicked));
    e.OnAdHiddenEvent.AddListener(Posted(maxEvents_, this, &InterestitialsManager::OnMaxHidden));
    e.OnAdDisplayFailedEvent.AddListener(
        Posted(maxEvents_, this, &InterestitialsManager::OnMaxDisplayFailed));
    e.OnAdRevenuePaidEvent.AddListener(Posted(maxEvents_, this, &InterestitialsManager::OnMaxRevenuePaid));
    Quintara::Log("Max Callbacks Added.");
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while adding Max Inter callbacks: ") + ex.what());
  }
}

void InterestitialsManager::Update(float) {
  try {
    maxEvents_->Drain();
  } catch (const std::exception& ex) {
    LogHandlerFailure(ex);
  }
  if (!interAdClosed) return;
  interAdClosed = false;
  // Taken out first: the callback may ask for the next interstitial with a callback of its own.
  std::function<void()> callback = std::move(InterAdClosedCallBack);
  InterAdClosedCallBack = nullptr;
  if (!callback) return;
  try {
    callback();
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception in the Inter closed callback: ") + ex.what());
  }
}

void InterestitialsManager::AdmobRecord(AdStatus status, const std::optional<AdValue>& value) {
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logAdmobData(status, AdFormats::Interestitial, q.Placeholder_Inter,
                                           q.Inter_subPlaceholder, value);
}

void InterestitialsManager::MaxRecord(AdStatus status, const std::optional<MaxAdInfo>& info) {
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logMaxAdData(status, AdFormats::Interestitial, q.Placeholder_Inter,
                                           q.Inter_subPlaceholder, info);
}

void InterestitialsManager::loadInterestitials() {
  try {
    if (FirebaseManager::Instance().isQualityPoor()) return;
    Quintara& q = FormatFacade();
    PlaceholderReader& r = PlaceholderReader::Instance();
    if (r.areInterAdmob && !AdmobAdAvailable) {
      AdmobRecord(AdStatus::AdRequest);
      LoadAdmob();
      q.log("Call Sent to Load Admob Inter 1");
    }
    if (r.areInterMax && !MaxAdAvailable) {
      MaxNetwork().LoadInterstitial(q.ApplovoinInterestitialUnitID);
      MaxRecord(AdStatus::AdRequest);
      q.log("Call Sent to Load Max Inter 1");
    }
    q.log(Fmt("areInterAdmob: {0} AdmobAdAvailable: {1} areInterMax: {2} MaxAdAvailable: {3}",
              {Bool(r.areInterAdmob), Bool(AdmobAdAvailable), Bool(r.areInterMax), Bool(MaxAdAvailable)}));
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while loading Inters: ") + ex.what());
  }
}

void InterestitialsManager::LoadAdmob() {
  if (AdmobInterestitialAd) {
    AdmobInterestitialAd->Destroy();
    AdmobInterestitialAd.reset();
  }
  // Marked at once, so that a load in flight is not started twice.
  AdmobAdAvailable = true;
  AdMobNetwork().LoadInterstitialAd(FormatFacade().AdmobInterID, platform::AdRequest{},
                                    Bound(this, &InterestitialsManager::OnAdmobLoaded));
}

void InterestitialsManager::OnAdmobLoaded(std::shared_ptr<platform::InterstitialAd> ad,
                                          std::optional<platform::AdError> error) {
  Quintara& q = FormatFacade();
  if (error || !ad) {
    q.log("AdmobInterHandleFailedToReceiveAd event received with message: " +
          (error ? error->GetMessage() : ""));
    AdmobAdAvailable = false;
    loadAnswers_.Failed(kNoteAdMob, error ? error->GetMessage() : "");
    return;
  }
  loadAnswers_.Loaded(kNoteAdMob);
  AdmobInterestitialAd = ad;
  q.log("AdmobInterHandleAdLoaded event received");
  ad->OnAdFullScreenContentOpened.AddListener(Bound(this, &InterestitialsManager::OnAdmobOpened));
  ad->OnAdFullScreenContentClosed.AddListener(Bound(this, &InterestitialsManager::OnAdmobClosed));
  ad->OnAdImpressionRecorded.AddListener(Bound(this, &InterestitialsManager::OnAdmobImpression));
  ad->OnAdClicked.AddListener(Bound(this, &InterestitialsManager::OnAdmobClicked));
  ad->OnAdFullScreenContentFailed.AddListener(Bound(this, &InterestitialsManager::OnAdmobFailed));
  ad->OnAdPaid.AddListener(Bound(this, &InterestitialsManager::OnAdmobPaid));
}

void InterestitialsManager::RetryMaxWithBackoff() {
  retryAttempt += 1;
  retryDelay = std::pow(2.0, std::min(6, retryAttempt));
  Invoke(retryDelay, [this] { loadInterestitials(); });
}

bool InterestitialsManager::isInterestitialReadyToShow(Placeholders placeholder, bool LoadNewInter) {
  try {
    interTemp = PlaceholderReader::Instance().getPlceHolderObj(placeholder);
    bool ready = false;
    if (interTemp && interTemp->Inter.Network == 2)
      ready = AdmobInterestitialAd && AdmobInterestitialAd->CanShowAd();
    else
      ready = MaxNetwork().IsInterstitialReady(FormatFacade().ApplovoinInterestitialUnitID);
    if (!ready && LoadNewInter) loadInterestitials();
    return ready;
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while checking Inter availability: ") + ex.what());
    return false;
  }
}

bool InterestitialsManager::ShowAdmob(bool writeShowRequest) {
  if (!AdmobInterestitialAd || !AdmobInterestitialAd->CanShowAd()) return false;
  Quintara& q = FormatFacade();
  q.pauseOpenAdsTemporarily();
  NoteShowing(AdFormats::Interestitial, kNoteAdMob, !writeShowRequest);
  if (writeShowRequest)
    FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::Interestitial, q.Placeholder_Inter,
                                                       q.Inter_subPlaceholder, "Admob");
  admobOnScreen_ = true;
  AdmobInterestitialAd->Show();
  return true;
}

bool InterestitialsManager::ShowInterestitial(std::function<void()> InterestitialAdClosedEvent) {
  try {
    Quintara& q = FormatFacade();
    interTemp = PlaceholderReader::Instance().getPlceHolderObj(q.Placeholder_Inter);
    if (!interTemp) {
      q.log("Inter Json Object is Null. Check JSON");
      NoteDisabled(ToString(q.Placeholder_Inter) + ": no record");
      return false;
    }
    const AdType& inter = interTemp->Inter;
    if (!inter.Enabled) {
      q.log("Inter are Disabled from Json for Placeholder: " + ToString(q.Placeholder_Inter));
      NoteDisabled(ToString(q.Placeholder_Inter) + ".Inter.Enabled false");
      return false;
    }
    if (q.getSessionNumber() < inter.StartFromSession) {
      q.log("Inters Cannot be Shown Due to Session Number. " + std::to_string(inter.StartFromSession) + "/" +
            std::to_string(q.getSessionNumber()));
      NoteSessionGate(ToString(q.Placeholder_Inter) + ".Inter.StartFromSession", inter.StartFromSession);
      return false;
    }
    // A call without a callback leaves a stored one in place.
    if (InterestitialAdClosedEvent) InterAdClosedCallBack = std::move(InterestitialAdClosedEvent);
    if (!q.canShowInterBecauseOfTimeCheck()) {
      q.log("Cannot Show Ads because of time.");
      NotePacing();
      return false;
    }
    if (inter.Network == 2) {
      if (ShowAdmob(true)) return true;
      q.log("Admob Inter Ad Failed to Show.");
      NoteUnfilled(AdFormats::Interestitial, kNoteAdMob, loadAnswers_.NoAd(kNoteAdMob));
      AdmobRecord(AdStatus::AdFailedToShowIsNull);
      loadInterestitials();
      return false;
    }
    platform::Max& max = MaxNetwork();
    if (max.IsInterstitialReady(q.ApplovoinInterestitialUnitID)) {
      q.pauseOpenAdsTemporarily();
      NoteShowing(AdFormats::Interestitial, kNoteMax);
      FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::Interestitial, q.Placeholder_Inter,
                                                         q.Inter_subPlaceholder, "Max");
      maxOnScreen_ = true;
      max.ShowInterstitial(q.ApplovoinInterestitialUnitID);
      return true;
    }
    q.log("Max Inter Ad Failed to Show.");
    NoteUnfilled(AdFormats::Interestitial, kNoteMax, loadAnswers_.NoAd(kNoteMax));
    MaxRecord(AdStatus::AdFailedToShowIsNull);
    loadInterestitials();
    if (!q.ShowAdmobOnMaxFailOver) return false;
    q.log("Trying to Show Admob on Max FailOver.");
    if (ShowAdmob(false)) return true;
    q.log("Admob Inter Ad Failed to Show.");
    NoteUnfilled(AdFormats::Interestitial, kNoteAdMob, loadAnswers_.NoAd(kNoteAdMob));
    AdmobRecord(AdStatus::AdFailedToShow);
    loadInterestitials();
    return false;
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while showing Inter: ") + ex.what());
    return false;
  }
}

void InterestitialsManager::OnMaxLoaded(const std::string&, const platform::MaxAdInfo& info) {
  MaxAdAvailable = true;
  loadAnswers_.Loaded(kNoteMax);
  FormatFacade().log("Max Inter Ad Loaded 1 with Network:" + info.NetworkName);
}

void InterestitialsManager::OnMaxLoadFailed(const std::string&, const platform::MaxErrorInfo& error) {
  Quintara& q = FormatFacade();
  q.log("InterHandleFailedToReceiveAd event received with message: " + error.Message);
  MaxAdAvailable = false;
  loadAnswers_.Failed(kNoteMax, error.Message);
  q.log("Max Inter Ad Load Failed 1");
  RetryMaxWithBackoff();
}

void InterestitialsManager::OnMaxDisplayed(const std::string&, const platform::MaxAdInfo&) {
  MaxAdAvailable = false;
  FormatFacade().log("InterHandleAdOpening event received");
}

void InterestitialsManager::OnMaxClicked(const std::string&, const platform::MaxAdInfo& info) {
  MaxRecord(AdStatus::AdClick, ToSdk(info));
}

void InterestitialsManager::OnMaxHidden(const std::string&, const platform::MaxAdInfo&) {
  Quintara& q = FormatFacade();
  MaxAdAvailable = false;
  maxOnScreen_ = false;
  q.log("InterHandleAdClosed event received");
  q.lastAdShownTime = UtcNow();
  q.AdShowingAtTheMoment = false;
  interAdClosed = true;
  q.enableOpenAdsWhichWereTemporarilyPaused();
  loadInterestitials();
}

void InterestitialsManager::OnMaxDisplayFailed(const std::string&, const platform::MaxErrorInfo& error,
                                               const platform::MaxAdInfo&) {
  Quintara& q = FormatFacade();
  q.log("Max Interestitial Failed to Show with Error " + error.ToString());
  maxOnScreen_ = false;
  q.enableOpenAdsWhichWereTemporarilyPaused();
  MaxAdAvailable = false;
  RetryMaxWithBackoff();
}

void InterestitialsManager::OnMaxRevenuePaid(const std::string&, const platform::MaxAdInfo& info) {
  Quintara& q = FormatFacade();
  MaxAdAvailable = false;
  LogMaxAdImpression(info);
  q.lastAdShownTime = UtcNow();
  q.AdShowingAtTheMoment = true;
  MaxRecord(AdStatus::AdPaid, ToSdk(info));
  Quintara_AppsFlyer::Instance().trackMaxRevenue(ToSdk(info), AdFormats::Interestitial);
}

void InterestitialsManager::OnAdmobOpened() {
  FormatFacade().log("AdmobInterHandleAdOpening event received");
}

void InterestitialsManager::OnAdmobClosed() {
  Quintara& q = FormatFacade();
  AdmobAdAvailable = false;
  admobOnScreen_ = false;
  q.log("AdmobInterHandleAdClosed event received");
  q.lastAdShownTime = UtcNow();
  loadInterestitials();
  q.AdShowingAtTheMoment = false;
  interAdClosed = true;
  q.enableOpenAdsWhichWereTemporarilyPaused();
}

void InterestitialsManager::OnAdmobImpression() {
  FormatFacade().log("AdmobInterHandleAdRecorded event received");
}

void InterestitialsManager::OnAdmobClicked() {
  FormatFacade().log("AdmobInterHandleAdClicked event received");
  AdmobRecord(AdStatus::AdClick);
}

void InterestitialsManager::OnAdmobFailed(const platform::AdError& error) {
  Quintara& q = FormatFacade();
  q.log("AdmobInterHandleAdFailedToShowAd event received with error: " + error.GetMessage());
  AdmobAdAvailable = false;
  admobOnScreen_ = false;
  q.enableOpenAdsWhichWereTemporarilyPaused();
}

void InterestitialsManager::OnAdmobPaid(const platform::AdValue& value) {
  Quintara& q = FormatFacade();
  q.lastAdShownTime = UtcNow();
  q.AdShowingAtTheMoment = true;
  AdmobRecord(AdStatus::AdPaid, ToSdk(value));
  Quintara_AppsFlyer::Instance().trackAdmobRevenue(ToSdk(value), AdFormats::Interestitial);
}

}  // namespace quintara
