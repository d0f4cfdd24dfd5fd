// The facade's focus handling: whether a return to the app is greeted with an app-open ad or an
// interstitial, unless the SDK itself took the player away a moment ago (the open-ad pause). A
// return is no ad request of its own: the decision record hears of it only when it leads to one.
#include <string>

#include "engine/Engine.h"
#include "quintara/core/Quintara.h"
#include "quintara/launch/OpenAdsManager.h"
#include "quintara/utils/PlaceholderReader.h"

namespace quintara {

namespace {

constexpr double kReturnWaitSeconds = 1;

std::shared_ptr<const Placeholder> OpenAdsRecord() {
  PlaceholderReader& reader = PlaceholderReader::Instance();
  return reader.getPlceHolderObj(reader.OpenAdPlaceHolder);
}

}  // namespace

void Quintara::OnApplicationFocus(bool focus) {
  if (!runEngineHooks) return;
  try {
    if (FocusCounter <= 0) {
      FocusCounter = 1;
      return;
    }
    if (!checkForInternetOnly()) return;
    if (!focus) {
      AppWentToBackGroundTime = engine().clock().UtcNow();
      log("The App is in Bckground");
      return;
    }
    log("The App is No Longer in Bckground");
    if (pauseOpenAds) {
      log("Cannot Show Open Ads because they are Temporarily Disabled.");
      enableOpenAdsWhichWereTemporarilyPaused();
      return;
    }
    if (!AdsSDKInitialized) return;
    log("Show OpenAds on State Changed.");
    auto record = OpenAdsRecord();
    if (!record) {
      log("OpenAds OnResume Json Object is Null. Check JSON");
      return;
    }
    if (!record->OpenAd.ShowOnResume) {
      log("OpenAds OnResume are Disabled from Json");
      return;
    }
    if (record->OpenAd.Network != 2) {
      CR_OnResumeOpenAds = StartCoroutine(OnResumeOpenAds());
      return;
    }
    if (isBannerClicked) {
      isBannerClicked = false;
      enableOpenAdsWhichWereTemporarilyPaused();
      return;
    }
    if (!OpenAdsManager::ShowInterestitialOnResume()) {
      if (OpenAdsManager* m = OpenAdsManager::Instance()) m->checkForOpenAdsOnStateChanged(true);
      return;
    }
    (void)ShowInterestitial(Placeholders::Revive, "OnResume", nullptr);
    log("Trying to Show Inter Ads onResume.");
  } catch (const std::exception& e) {
    LogException(&e, "OnApplicationFocus");
  }
}

engine::Routine Quintara::OnResumeOpenAds() {
  co_await engine::Seconds(kReturnWaitSeconds);
  CR_OnResumeOpenAds = {};
  if (!AdsSDKInitialized || pauseOpenAds) co_return;
  try {
    if (OpenAdsManager* m = OpenAdsManager::Instance()) m->checkForOpenAdsOnStateChanged(true);
  } catch (const std::exception& e) {
    LogException(&e, "OnResumeOpenAds");
  }
}

bool Quintara::getShowMultipleOpenAds() {
  auto record = OpenAdsRecord();
  if (!record) {
    log("OpenAd Json Object is Null. Check JSON");
    return false;
  }
  if (record->OpenAd.ShowOnResume) return true;
  log("OpenAds are Disabled on Resume from Json");
  return false;
}

}  // namespace quintara
