// The facade's release of the held main menu and what comes with it: ByteBrew and attribution
// switched on, the replay of held-back ad events, and the banner asked for before start-up.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/remote/ByteBrewHelper.h"

namespace quintara {

namespace {
constexpr float kBufferReplayDelay = 10;

bool Inactive(const engine::Ref<engine::GameObject>& object) {
  return object && !object->activeSelf();
}
}  // namespace

void Quintara::setMainmenuScene(std::string_view place) {
  try {
    if (engine().scenes().GetActiveScene().name == MainMenuSceneName) return;
    (void)checkForNoInternetDialog();
    if (!SceneSwitchasyncOperation) {
      log(std::string("Setting Main Menu Error : SceneSwitchasyncOperation is Null from ").append(place));
      return;
    }
    SceneSwitchasyncOperation->SetAllowSceneActivation(true);
    log(std::string("Call sent to Show MainMenu from ").append(place));
    EnableByteBrewAndAppsFlyer();
  } catch (const std::exception& e) {
    LogException(&e, "setMainmenuScene");
  }
}

void Quintara::EnableByteBrewAndAppsFlyer() {
  log("EnableByteBrew: " + Bool(EnableByteBrew) + " EnableAppsflyer: " + Bool(EnableAppsflyer));
  if (EnableByteBrew && Inactive(ByteBrewHelperObj)) {
    ByteBrewHelperObj->SetActive(true);
    log("ByteBrew Enabled");
    if (byteBrewHelperRemoteFuntion && !callByteBrewRemoteOnce) {
      callByteBrewRemoteOnce = true;
      if (ByteBrewHelper* bb = ByteBrewHelper::Instance())
        bb->setRemoteConfigOnSuccess(byteBrewHelperRemoteFuntion);
      log("ByteBrew Remote is Set.");
    }
  } else {
    log("ByteBrew is Disabled on Quintara Object. Enable it to use ByteBrew.");
  }
  if (EnableAppsflyer && Inactive(AppsFlyerObj)) {
    AppsFlyerObj->SetActive(true);
    Quintara_AppsFlyer::Instance().initAppsFlyer();
    log("AppsFlyer Enabled");
  } else {
    log("AppsFlyer is Disabled on Quintara Object. Enable it to use AppsFlyer.");
  }
  try {
    CallPushBufferDataAfterDelay(kBufferReplayDelay);
  } catch (const std::exception& e) {
    log(Fmt("Issues in CallPushBufferDataAfterDelay with Error {0}", {e.what()}));
  }
}

void Quintara::handleBannersAfterAdSDKsInit() {
  if ((!EnableBannerOnInit && !bannerCalledBeforeInit) || bannerBeingShown) {
    log("No Call sent to Show Auto Banners After SDK Inits.");
    return;
  }
  log("Show Banner Called Before Init.");
  ShowBanner(Placeholder_Banner, banner_subPlaceholder, DefaultAdmobBannerSize, DefaultAdmobBannerPosition,
             DefaultMaxBannerPosition, mBannerExpandable);
  if (!SDKInitSuccessCallback) return;
  try {
    SDKInitSuccessCallback();
  } catch (const std::exception& e) {
    LogException(&e, "SDKInitSuccessCallback");
  }
}

}  // namespace quintara
