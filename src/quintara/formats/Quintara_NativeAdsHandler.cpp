#include "quintara/formats/Quintara_NativeAdsHandler.h"

#include "engine/GameObject.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/core/Quintara.h"
#include "quintara/formats/FormatSupport.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

void Quintara_NativeAdsHandler::Start() {
  try {
    FirebaseManager& fm = FirebaseManager::Instance();
    if (fm.isQualityPoor()) return;
    platform::NativeAdHolder& holder = *nativeAdComponent;  // a screen with a native ad must set it
    if (!fm.EnableNativeAds) {
      holder.gameObject().SetActive(false);
      Quintara::Log("NativeAds are Disabled.");
      return;
    }
    holder.gameObject().SetActive(true);
    if (fm.EnableNativeAdsRevenuePostBack)
      holder.OnAdPaid.AddListener(Bound(this, &Quintara_NativeAdsHandler::OnPaid));
    else
      Quintara::Log("*** NativeAds Revenue Postback is Disabled are you sure of this??");
    holder.AdFailed.AddListener(Bound(this, &Quintara_NativeAdsHandler::OnFailed));
    holder.AdLoaded.AddListener(Bound(this, &Quintara_NativeAdsHandler::OnLoaded));
    holder.AdClicked.AddListener(Bound(this, &Quintara_NativeAdsHandler::OnClicked));
    Quintara::Log("NativeAds are Enabled.");
  } catch (const std::exception& ex) {
    Quintara::Log(std::string("Exception while setting up NativeAds: ") + ex.what());
  }
}

void Quintara_NativeAdsHandler::OnLoaded(const std::string&) {
  Quintara::Log("Native Ad Loaded.");
}

void Quintara_NativeAdsHandler::OnFailed(const std::string&) {
  Quintara::Log("Native Ad Failed to Load.");
}

void Quintara_NativeAdsHandler::OnClicked() {
  Quintara::Log("Native Ad Clicked.");
  // Paused and lifted at once: open ads stay paused for the re-enable wait while the player is on
  // the ad's page.
  Quintara& q = FormatFacade();
  q.pauseOpenAdsTemporarily();
  q.enableOpenAdsWhichWereTemporarilyPaused();
}

void Quintara_NativeAdsHandler::OnPaid(const platform::AdValue& value) {
  Quintara_AppsFlyer::Instance().trackAdmobRevenue(ToSdk(value), AdFormats::NativeAds);
  FirebaseManager::Instance().logAdmobData(AdStatus::AdPaid, AdFormats::NativeAds, Placeholders::Menu, "UI",
                                           ToSdk(value));
}

}  // namespace quintara
