#include "quintara/launch/OpenAdsManager.h"

#include <chrono>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/Services.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/display/AttributionReady.h"
#include "quintara/formats/AdmobRVInter.h"
#include "quintara/formats/FormatSupport.h"
#include "quintara/formats/InterestitialsManager.h"
#include "quintara/formats/RVManager.h"
#include "quintara/record/DecisionNotes.h"
#include "quintara/remote/FirebaseManager.h"
#include "quintara/utils/PlaceholderReader.h"

namespace quintara {

thread_local engine::Ref<OpenAdsManager> OpenAdsManager::_Instance;

namespace {

constexpr double kDelayedLoadMenuSeconds = 0.3;
constexpr double kResumeGapSeconds = 30;
constexpr int kMaxPreloadRetries = 2;

std::optional<AdType> OpenAdSettings() {
  PlaceholderReader& r = PlaceholderReader::Instance();
  auto record = r.getPlceHolderObj(r.OpenAdPlaceHolder);
  if (!record) return std::nullopt;
  return record->OpenAd;
}

int BannerNetwork() {
  PlaceholderReader& r = PlaceholderReader::Instance();
  auto record = r.getPlceHolderObj(r.SimpleBannerPlaceHolder);
  return record ? record->SimpleBanner.Network : 0;
}

bool AdmobRVInterEnabled() {
  PlaceholderReader& r = PlaceholderReader::Instance();
  auto record = r.getPlceHolderObj(r.RVInterPlaceholder);
  return record && record->RVInter.Enabled && record->RVInter.Network == 2;
}

bool LaunchAdDue() {
  return FirebaseManager::Instance().shouldShowOpenAdsOnStartUpBasedOnSessionNumber();
}

bool QualityPoor() {
  return FirebaseManager::Instance().isQualityPoor();
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

template <class F>
void Guarded(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    Quintara::Log(std::string("OpenAdsManager: Exception in ") + what + ": " + e.what());
  }
}

}  // namespace

OpenAdsManager* OpenAdsManager::Instance() {
  return StoredOrFound(_Instance);
}

void OpenAdsManager::Awake() {
  if (_Instance && _Instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  _Instance = this;
}

ManagerSwitches& OpenAdsManager::switches() {
  return FirebaseManager::Instance().managerSwitches;
}
bool OpenAdsManager::preLoadOpenAd() {
  return switches().preLoadOpenAd;
}
bool OpenAdsManager::ShowInterestitialOnResume() {
  return switches().ShowInterestitialOnResume;
}

bool OpenAdsManager::OnSplash() const {
  const Quintara& q = FormatFacade();
  return q.currentActiveSceneName == q.SplashSceneName;
}

bool OpenAdsManager::OpenAdsOnMax() const {
  const std::optional<AdType> s = OpenAdSettings();
  return s && s->Network == 1;
}

void OpenAdsManager::Update(float) {
  try {
    maxEvents_->Drain();
  } catch (const std::exception& e) {
    LogHandlerFailure(e);
  }
  Guarded("the per-frame step", [this] { Step(); });
}

void OpenAdsManager::Step() {
  ManagerSwitches& s = switches();
  if (s.InitSDKManually.exchange(false)) {
    AdmobSDKInitted = false;
    InitMaxSDK();
    TimerOverForOpenAdToShow = true;
    return;
  }
  if (s.StartOpenAdLogic.exchange(false)) BeginLaunch();
  if (shouldSetMainMenu && !mainMenuSet) OpenGate();
  Quintara& q = FormatFacade();
  if (ShowOpenAd) {
    ShowOpenAd = false;
    showOpenAds();
  }
  if (loadOpenAdsForPreloading) {
    loadOpenAdsForPreloading = false;
    LoadOpenAds(false);
  }
  if (showBanner) {
    showBanner = false;
    q.ShowBanner(q.Placeholder_Banner, q.banner_subPlaceholder, q.DefaultAdmobBannerSize,
                 q.DefaultAdmobBannerPosition, q.DefaultMaxBannerPosition, q.mBannerExpandable);
  }
  if (showBigBanner) {
    showBigBanner = false;
    q.showBigBanner(q.Placeholder_BigBanner, q.Bigbanner_subPlaceholder, q.DefaultAdmobMRECPosition,
                    q.DefaultMaxMRECPosition);
  }
}

void OpenAdsManager::BeginLaunch() {
  Quintara& q = FormatFacade();
  q.log("OpenAdsManager: StartOpenAdLogic Started.");
  if (!q.checkForInternetOnly()) {
    q.log("OpenAdsManager: Fail Safe for OpenAds No Internet.");
    menuCallingPlace = "FailSafeOpenAds";
    shouldSetMainMenu = true;
  }
  // A network that cannot start must not hold the menu back: the gate rules below still run.
  Guarded("starting the networks", [this] { InitMaxSDK(); });
  if (!LaunchAdDue()) {
    shouldSetMainMenu = true;
    NoteLaunchAdNotDue();
  }
  StopCoroutine(CR_MaxWaitToSwitchScenes);
  CR_MaxWaitToSwitchScenes = StartCoroutine(MaxWaitToSwitchScenes());
}

void OpenAdsManager::OpenGate() {
  shouldSetMainMenu = false;
  mainMenuSet = true;
  FormatFacade().setMainmenuScene(menuCallingPlace);
  if (LaunchAdDue()) loadIntersAndRVs();
}

engine::Routine OpenAdsManager::MaxWaitToSwitchScenes() {
  const float seconds = FormatFacade().maxWaitToShowOpenAd;
  co_await engine::Seconds(seconds);
  CR_MaxWaitToSwitchScenes = {};
  if (!OnSplash()) co_return;
  Quintara& q = FormatFacade();
  q.log("OpenAdsManager: Scene Switched after Waiting for Ad. " + Num(seconds) + "S");
  menuCallingPlace = "MaxWaitToSwitchScenes";
  shouldSetMainMenu = true;
  TimerOverForOpenAdToShow = true;
  LogStartTime();
}

engine::Routine OpenAdsManager::DelayedLoadMenu() {
  co_await engine::Seconds(kDelayedLoadMenuSeconds);
  CR_DelayedLoadMenu = {};
  menuCallingPlace = "DelayedLoadMenu";
  shouldSetMainMenu = true;
}

void OpenAdsManager::StopMaxWait() {
  if (CR_MaxWaitToSwitchScenes) StopCoroutine(CR_MaxWaitToSwitchScenes);
  CR_MaxWaitToSwitchScenes = {};
}

void OpenAdsManager::GateFromLaunchAd(const char* reason) {
  if (!OnSplash()) return;
  StopMaxWait();
  menuCallingPlace = reason;
  shouldSetMainMenu = true;
}

void OpenAdsManager::LogStartTime() {
  if (logOnce) return;
  logOnce = true;
  Quintara& q = FormatFacade();
  const auto since = FormatFacade().engine().clock().UtcNow() - q.SDKStartTime;
  const int seconds = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(since).count());
  FirebaseManager::Instance().logEventWithIntValueParameter("SDKStartTime", "Seconds", seconds);
  q.log(Fmt("OpenAdsManager: SDK Start Time is {0}", {std::to_string(seconds)}));
}

// ---- network start-up ----

void OpenAdsManager::InitMaxSDK() {
  Quintara& q = FormatFacade();
  PlaceholderReader& r = PlaceholderReader::Instance();
  if (AdmobRVInterEnabled()) q.enabelRVInterAds();
  if (!r.isMaxEnabled || MaxSDKInitted) {
    if (r.isAdmobEnabled) InitAdmobSDK();
    q.log("OpenAdsManager: There is No Ad Enabled for Max therefore not initializing Max SDK.");
    return;
  }
  platform::Max& max = MaxNetwork();
  if (!maxSubscribed_) {
    maxSubscribed_ = true;
    max.OnSdkInitializedEvent.AddListener([self = engine::Ref<OpenAdsManager>(this)] {
      if (OpenAdsManager* m = self.get()) Guarded("MAX initialised", [m] { m->OnMaxInitialized(); });
    });
  }
  max.SetHasUserConsent(true);
  try {
    auto* services = dynamic_cast<platform::Services*>(engine().services());
    platform::AppsFlyer* af = services ? services->appsFlyer() : nullptr;
    if (!af) throw std::runtime_error("the attribution service is not available");
    max.SetUserId(af->getAppsFlyerId());
  } catch (const std::exception& e) {
    q.log(Fmt("OpenAdsManager: Exception while setting MAX User ID {0}", {e.what()}));
  }
  max.InitializeSdk();
}

void OpenAdsManager::OnMaxInitialized() {
  if (MaxSDKInitted) return;
  Quintara& q = FormatFacade();
  platform::Max& max = MaxNetwork();
  platform::MaxAdEvents& e = max.AppOpen;
  e.OnAdDisplayedEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxDisplayed));
  e.OnAdDisplayFailedEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxDisplayFailed));
  e.OnAdHiddenEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxHidden));
  e.OnAdLoadFailedEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxLoadFailed));
  e.OnAdLoadedEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxLoaded));
  e.OnAdRevenuePaidEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxRevenuePaid));
  e.OnAdClickedEvent.AddListener(Posted(maxEvents_, this, &OpenAdsManager::OnMaxClicked));
  if (q.isTestModeEnabled)
    max.ShowMediationDebugger();
  else
    max.SetCreativeDebuggerEnabled(false);
  MaxSDKInitted = true;
  if (OpenAdsOnMax()) {
    if (!LaunchAdDue())
      NetworkStartedWithoutLaunchAd();
    else
      LoadOpenAds(true);
  }
  if (PlaceholderReader::Instance().isAdmobEnabled)
    InitAdmobSDK();
  else
    loadIntersAndRVs();
  q.log("OpenAdsManager: Max SDK Initted.");
}

void OpenAdsManager::NetworkStartedWithoutLaunchAd() {
  LogStartTime();
  if (mainMenuSet || CR_DelayedLoadMenu) return;
  CR_DelayedLoadMenu = StartCoroutine(DelayedLoadMenu());
}

void OpenAdsManager::InitAdmobSDK() {
  if (AdmobSDKInitted) {
    FormatFacade().log(
        Fmt("OpenAdsManager: There is No Ad Enabled for Admob therefore not initializing Admob SDK.{0} {1}",
            {Bool(PlaceholderReader::Instance().isAdmobEnabled), Bool(AdmobSDKInitted)}));
    return;
  }
  platform::AdMob& admob = AdMobNetwork();
  admob.SetRaiseAdEventsOnMainThread(true);
  admob.Initialize([self = engine::Ref<OpenAdsManager>(this)] {
    if (OpenAdsManager* m = self.get()) Guarded("AdMob initialised", [m] { m->OnAdmobInitialized(); });
  });
}

void OpenAdsManager::OnAdmobInitialized() {
  AdmobSDKInitted = true;
  if (!OpenAdsOnMax()) {
    if (!LaunchAdDue())
      NetworkStartedWithoutLaunchAd();
    else
      LoadOpenAds(true);
  }
  loadIntersAndRVs();
}

void OpenAdsManager::loadIntersAndRVs() {
  Quintara& q = FormatFacade();
  PlaceholderReader& r = PlaceholderReader::Instance();
  InterestitialsManager* inters = InterestitialsManager::Instance();
  RVManager* rvs = RVManager::Instance();
  if (MaxSDKInitted && !AdLoadCallSentForMax) {
    if (r.areInterMax && inters) {
      q.log("OpenAdsManager: Call sent to load Max Inter");
      inters->loadInterestitials();
    }
    if (r.areRewardedMax && rvs) {
      q.log("OpenAdsManager: Call sent to load Max RV");
      rvs->loadRewardedVideoAds();
    }
    AdLoadCallSentForMax = true;
    const int network = BannerNetwork();
    if (network == 1)
      q.handleBannersAfterAdSDKsInit();
    else
      q.log(Fmt("OpenAdsManager: Cannot Show Max Banner Ads on SDK Init Because SimpleBanner.Network is {0}",
                {std::to_string(network)}));
  }
  if (AdmobSDKInitted && !AdLoadCallSentForAdmob) {
    if (r.areInterAdmob && inters) {
      q.log("OpenAdsManager: Call sent to load Admob Inter");
      inters->loadInterestitials();
    }
    if (r.areRewardedAdmob && rvs) {
      q.log("OpenAdsManager: Call sent to load Admob RV");
      rvs->loadRewardedVideoAds();
    }
    if (AdmobRVInterEnabled()) {
      q.log("OpenAdsManager: Call sent to load Admob RV Inter");
      if (AdmobRVInter* rvInter = AdmobRVInter::Instance()) rvInter->loadAdmobRVInter();
    }
    AdLoadCallSentForAdmob = true;
  }
  if (BannerNetwork() == 2) q.handleBannersAfterAdSDKsInit();
}

// ---- app-open ads ----

void OpenAdsManager::LoadOpenAds(bool isStartUpOpenAd) {
  isStartOpenAd = isStartUpOpenAd;
  Quintara& q = FormatFacade();
  if (QualityPoor()) {
    q.log("OpenAdsManager: Device Quality Poor : SDK Working Stopped.");
    if (isStartOpenAd) {
      NoteRefusedRequest(AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAds", "quality_stop",
                         "device quality Poor with DisableSDKOnLowMemory on");
      StopMaxWait();
      menuCallingPlace = "QualityPoor";
      shouldSetMainMenu = true;
    }
    return;
  }
  if (OpenAdsOnMax()) {
    q.log("OpenAdsManager: Max OpenAd Logic Started.");
    MaxNetwork().LoadAppOpenAd(q.ApplovinOpenAdID);
    return;
  }
  adRequest = platform::AdRequest{};
  AdMobNetwork().LoadAppOpenAd(q.AdmobOpenAdID, *adRequest, Bound(this, &OpenAdsManager::OnAdmobLoaded));
  q.log("OpenAdsManager: Loading Admob OpenAds!");
}

void OpenAdsManager::LoadSucceeded() {
  if (isStartOpenAd) {
    ShowOpenAd = true;
    isStartOpenAd = false;
  } else if (!preLoadOpenAd()) {
    ShowOpenAd = true;
  }
  OpenAdFailedCounter = 0;
}

void OpenAdsManager::LoadFailed(const std::string& message, const char* reason) {
  FormatFacade().log(Fmt("OpenAdsManager: Failed to load the open ad. (reason: {0}) ", {message}));
  if (isStartOpenAd || !preLoadOpenAd()) NoteUnfilledOpenAd(OpenAdsOnMax() ? kNoteMax : kNoteAdMob, message);
  SetShown(FormatFacade().OpenAdBG, false);
  GateFromLaunchAd(reason);
}

void OpenAdsManager::OnAdmobLoaded(std::shared_ptr<platform::AppOpenAd> ad,
                                   std::optional<platform::AdError> error) {
  if (error || !ad) {
    LoadFailed(error ? error->GetMessage() : std::string("no ad"), "openAdLoadCallbackFailed");
    return;
  }
  engine().log().Info("Admob App open ad loaded with response : " + ad->GetResponseInfo());
  appOpenAd = ad;
  ad->OnAdFullScreenContentOpened.AddListener(Bound(this, &OpenAdsManager::OnAdmobOpened));
  ad->OnAdImpressionRecorded.AddListener(Bound(this, &OpenAdsManager::OnAdmobImpression));
  ad->OnAdClicked.AddListener(Bound(this, &OpenAdsManager::OnAdmobClicked));
  ad->OnAdFullScreenContentClosed.AddListener(Bound(this, &OpenAdsManager::OnAdmobClosed));
  ad->OnAdFullScreenContentFailed.AddListener(Bound(this, &OpenAdsManager::OnAdmobFailed));
  ad->OnAdPaid.AddListener(Bound(this, &OpenAdsManager::OnAdmobPaid));
  LoadSucceeded();
}

void OpenAdsManager::PreloadRetry() {
  if (!preLoadOpenAd() || OpenAdFailedCounter > kMaxPreloadRetries) return;
  loadOpenAdsForPreloading = true;
  FormatFacade().log("OpenAdsManager: OpenAd Pre Loading is Enabled, Loading OpenAd");
  OpenAdFailedCounter += 1;
}

void OpenAdsManager::WriteShowRequest(const char* network) {
  Quintara& q = FormatFacade();
  if (AttributionReady(q))
    FirebaseManager::Instance().LogAdShowRequestedData(AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAds",
                                                       network);
  else
    q.setBufferDataObjs(
        AdData(AdStatus::ShowAdRequested, AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAds", network));
}

void OpenAdsManager::HideBannersForAd() {
  Quintara& q = FormatFacade();
  if (q.bannerBeingShown) {
    q.OpenAdCheck_BannerBeingShown = true;
    q.hideBanner();
  }
  if (q.BigbannerBeingShown) {
    q.OpenAdCheck_BigBannerBeingShown = true;
    q.hideBigBanner();
  }
}

void OpenAdsManager::RestoreBanners() {
  Quintara& q = FormatFacade();
  if (q.OpenAdCheck_BannerBeingShown) {
    q.OpenAdCheck_BannerBeingShown = false;
    showBanner = true;
  }
  if (q.OpenAdCheck_BigBannerBeingShown) {
    q.OpenAdCheck_BigBannerBeingShown = false;
    showBigBanner = true;
  }
}

// An app-open ad takes the player away like any other full-screen ad, so its own close is no
// return that earns another one: without the pause, the launch ad (which sets the interstitial
// clock back by the whole interval) would pass the 30-second rule on its own return once the
// interval is above 30 s, whatever order the close and the return come in.
void OpenAdsManager::PauseOpenAdsWhileShowing() {
  FormatFacade().pauseOpenAdsTemporarily();
}

void OpenAdsManager::showOpenAds() {
  LogStartTime();
  Quintara& q = FormatFacade();
  DecisionScope decision(AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAds");
  if (TimerOverForOpenAdToShow) {
    NoteRefused("max_wait", "the ad loaded after the launch's wait of " + Num(q.maxWaitToShowOpenAd) + " s");
    q.log("OpenAdsManager: Timer Over For OpenAd To Show");
    TimerOverForOpenAdToShow = false;
    return;
  }
  if (QualityPoor()) return NoteQualityStop();
  FirebaseManager& fm = FirebaseManager::Instance();
  if (OpenAdsOnMax()) {
    platform::Max& max = MaxNetwork();
    if (!max.IsAppOpenAdReady(q.ApplovinOpenAdID)) {
      q.log("OpenAdsManager: Cannot Show OpenAd, Either its Null of Its Not Loaded.");
      NoteUnfilled(AdFormats::OpenAd, kNoteMax);
      SetShown(q.OpenAdBG, false);
      GateFromLaunchAd("ShowOpenAd-MaxNotReady");
      if (preLoadOpenAd()) LoadOpenAds(false);
      return;
    }
    q.log("OpenAdsManager: Open Ad Show call Started.");
    if (isShowingOpenAd) {
      q.log("OpenAdsManager: Open Ad Not Available, Already Showing. Returning.");
      NoteRefused("ad_on_screen", "an app-open ad is already showing");
      return;
    }
    fm.logMaxAdData(AdStatus::AdRequest, AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAd", std::nullopt);
    HideBannersForAd();
    PauseOpenAdsWhileShowing();
    NoteShowing(AdFormats::OpenAd, kNoteMax);
    max.ShowAppOpenAd(q.ApplovinOpenAdID);
    SetShown(q.OpenAdBG, true);
    WriteShowRequest("Max");
    return;
  }
  fm.logAdmobData(AdStatus::AdRequest, AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAd", std::nullopt);
  if (!appOpenAd || !appOpenAd->CanShowAd()) {
    SetShown(q.OpenAdBG, false);
    q.log("OpenAdsManager: App open ad is not ready yet.");
    NoteUnfilled(AdFormats::OpenAd, kNoteAdMob);
    if (preLoadOpenAd()) LoadOpenAds(false);
    return;
  }
  SetShown(q.OpenAdBG, true);
  HideBannersForAd();
  PauseOpenAdsWhileShowing();
  NoteShowing(AdFormats::OpenAd, kNoteAdMob);
  appOpenAd->Show();
  WriteShowRequest("Admob");
}

void OpenAdsManager::checkForOpenAdsOnStateChanged(bool focus) {
  if (QualityPoor()) return;
  Quintara& q = FormatFacade();
  const bool multiple = q.getShowMultipleOpenAds();
  const bool allowed = shouldShowOpenAdOnAppStateChanged();
  if (focus && multiple && allowed && !q.AdShowingAtTheMoment) {
    q.Placeholder_OpenAd = Placeholders::Revive;
    SetShown(q.OpenAdBG, true);
    TimerOverForOpenAdToShow = false;
    if (preLoadOpenAd())
      ShowOpenAd = true;
    else
      LoadOpenAds(false);
    q.log(Fmt("OpenAdsManager: Showing OpenAd on State Changed with Preload Value {0}",
              {Bool(preLoadOpenAd())}));
    return;
  }
  q.log("OpenAdsManager: Cannot Show Open Ads on State Changed." + Bool(multiple) + " " + Bool(allowed) +
        " " + Bool(q.AdShowingAtTheMoment));
  SetShown(q.OpenAdBG, false);
}

bool OpenAdsManager::shouldShowOpenAdOnAppStateChanged() {
  Quintara& q = FormatFacade();
  const double since = std::chrono::duration<double>(q.engine().clock().UtcNow() - q.lastAdShownTime).count();
  q.log("OpenAdsManager: Pause OpenAds Value is:" + Bool(q.pauseOpenAds) +
        " & LastAdShow Time: " + Num(since));
  const std::optional<AdType> s = OpenAdSettings();
  const int resumeSession = s ? s->ResumeOpenAdSessionNumber : 0;
  return since > kResumeGapSeconds && !q.pauseOpenAds && q.SDKsessionNumber >= resumeSession;
}

// ---- AdMob app-open events (main thread) ----

void OpenAdsManager::OnAdmobOpened() {
  isShowingOpenAd = true;
  FormatFacade().log("OpenAdsManager: Displayed app open ad with Network AB");
}

void OpenAdsManager::OnAdmobImpression() {
  engine().log().Info("App open ad recorded an impression.");
}

void OpenAdsManager::OnAdmobClicked() {
  engine().log().Info("App open ad was clicked.");
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logAdmobData(AdStatus::AdClick, AdFormats::OpenAd, q.Placeholder_OpenAd,
                                           "OpenAd", std::nullopt);
}

void OpenAdsManager::OnAdmobClosed() {
  Quintara& q = FormatFacade();
  q.log("OpenAdsManager: Closed app open ad");
  SetShown(q.OpenAdBG, false);
  isShowingOpenAd = false;
  q.enableOpenAdsWhichWereTemporarilyPaused();
  q.lastAdShownTime = UtcNow();
  RestoreBanners();
  if (OnSplash()) {
    GateFromLaunchAd("OnAdFullScreenContentClosed");
    q.lastAdShownTime = UtcNow() - std::chrono::seconds(q.adTimerInter);
  }
  appOpenAd.reset();
  if (preLoadOpenAd()) {
    loadOpenAdsForPreloading = true;
    q.log("OpenAdsManager: OpenAd Pre Loading is Enabled, Loading OpenAd");
  }
}

void OpenAdsManager::OnAdmobFailed(const platform::AdError& error) {
  Quintara& q = FormatFacade();
  q.log(Fmt("OpenAdsManager: Failed to present the ad (reason: {0}) ", {error.GetMessage()}));
  SetShown(q.OpenAdBG, false);
  GateFromLaunchAd("OnAdFullScreenContentFailed");
  isShowingOpenAd = false;
  q.enableOpenAdsWhichWereTemporarilyPaused();
  PreloadRetry();
}

void OpenAdsManager::OnAdmobPaid(const platform::AdValue& value) {
  Quintara& q = FormatFacade();
  const AdValue v = ToSdk(value);
  if (AttributionReady(q)) {
    Quintara_AppsFlyer::Instance().trackAdmobRevenue(v, AdFormats::OpenAd);
    FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, AdFormats::OpenAd, q.Placeholder_OpenAd,
                                             "OpenAd", v);
  } else {
    q.setBufferDataObjs(
        AdData(AdStatus::AdPaid, AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAd", v, std::nullopt));
  }
}

// ---- MAX app-open events (handed to the main loop) ----

void OpenAdsManager::OnMaxDisplayed(const std::string&, const platform::MaxAdInfo& info) {
  Quintara& q = FormatFacade();
  if (!OnSplash()) SetShown(q.OpenAdBG, false);
  isShowingOpenAd = true;
  q.log("OpenAdsManager: Displayed app open ad with network: " + info.NetworkName);
}

void OpenAdsManager::OnMaxDisplayFailed(const std::string&, const platform::MaxErrorInfo& error,
                                        const platform::MaxAdInfo&) {
  Quintara& q = FormatFacade();
  q.log(Fmt("OpenAdsManager: Failed to present the ad (reason: {0}) ", {error.Message}));
  isShowingOpenAd = false;
  q.enableOpenAdsWhichWereTemporarilyPaused();
  RestoreBanners();
  GateFromLaunchAd("HandleAdFailedToPresentFullScreenContent");
  SetShown(q.OpenAdBG, false);
}

void OpenAdsManager::OnMaxHidden(const std::string&, const platform::MaxAdInfo&) {
  Quintara& q = FormatFacade();
  q.log("OpenAdsManager: Closed app open ad");
  SetShown(q.OpenAdBG, false);
  isShowingOpenAd = false;
  q.enableOpenAdsWhichWereTemporarilyPaused();
  if (OnSplash()) {
    GateFromLaunchAd("HandleAdDidDismissFullScreenContent");
    q.lastAdShownTime = UtcNow() - std::chrono::seconds(q.adTimerInter);
  } else {
    q.lastAdShownTime = UtcNow();
  }
  RestoreBanners();
  PreloadRetry();
}

void OpenAdsManager::OnMaxLoadFailed(const std::string&, const platform::MaxErrorInfo& error) {
  LoadFailed(error.Message, "onOpenAdFailed");
  PreloadRetry();
}

void OpenAdsManager::OnMaxLoaded(const std::string&, const platform::MaxAdInfo&) {
  LoadSucceeded();
}

void OpenAdsManager::OnMaxRevenuePaid(const std::string&, const platform::MaxAdInfo& info) {
  Quintara& q = FormatFacade();
  LogMaxAdImpression(info);
  const MaxAdInfo sdkInfo = ToSdk(info);
  if (AttributionReady(q)) {
    Quintara_AppsFlyer::Instance().trackMaxRevenue(sdkInfo, AdFormats::OpenAd);
    FirebaseManager::Instance().logMaxAdData(AdStatus::AdPaid, AdFormats::OpenAd, q.Placeholder_OpenAd,
                                             "OpenAd", sdkInfo);
  } else {
    q.setBufferDataObjs(
        AdData(AdStatus::AdPaid, AdFormats::OpenAd, q.Placeholder_OpenAd, "OpenAd", std::nullopt, sdkInfo));
  }
}

void OpenAdsManager::OnMaxClicked(const std::string&, const platform::MaxAdInfo& info) {
  Quintara& q = FormatFacade();
  FirebaseManager::Instance().logMaxAdData(AdStatus::AdClick, AdFormats::OpenAd, q.Placeholder_OpenAd,
                                           "OpenAd", ToSdk(info));
}

}  // namespace quintara
