#pragma once

#include <string>

#include "../SdkFixture.h"
#include "quintara/attribution/Quintara_AppsFlyer.h"
#include "quintara/formats/AdmobBanners.h"
#include "quintara/formats/AdmobRVInter.h"
#include "quintara/formats/InterestitialsManager.h"
#include "quintara/formats/MaxBanners.h"
#include "quintara/formats/RVManager.h"

namespace quintara_testing {

inline void ResetFormats() {
  quintara::InterestitialsManager::ResetInstance();
  quintara::RVManager::ResetInstance();
  quintara::AdmobRVInter::ResetInstance();
  quintara::AdmobBanners::ResetInstance();
  quintara::MaxBanners::ResetInstance();
  quintara::Quintara_AppsFlyer::ResetInstance();
}

// Every ad of `f` fills after half a second and is watched to the end in five.
inline void Predictable(sim::FormatProfile& f) {
  f = sim::FormatProfile{};
  f.fill = 1;
  f.latency = 0.5;
  f.watch = 1;
  f.closeEarly = 0;
  f.tap = 0;
  f.duration = 5;
}

// A started facade with unit ids, analytics ready, predictable networks and the managers of the
// ad formats on the SDK's object.
class FormatsTest : public SdkTest {
 protected:
  FormatsTest() { ResetFormats(); }
  void TearDown() override {
    SdkTest::TearDown();
    ResetFormats();
  }

  void SetUp() override {
    for (sim::NetworkProfile* n : {&sim.profile->admob, &sim.profile->max}) {
      n->initLatency = 0;
      for (sim::FormatProfile* f : {&n->interstitial, &n->rewarded, &n->rewardedInterstitial, &n->appOpen,
                                    &n->banner, &n->mrec, &n->native})
        Predictable(*f);
    }
    q = &MakeFacade();
    q->AdsSDKInitialized = true;
    q->AdmobInterID = "admob-inter";
    q->AdmobRVideoID = "admob-rv";
    q->AdmobRVInterID = "admob-rvinter";
    q->AdmobBannerID = "admob-banner";
    q->AdmobBigBannerID = "admob-mrec";
    q->ApplovoinInterestitialUnitID = "max-inter";
    q->ApplovoinRewardedVideoUnitID = "max-rv";
    q->ApplovinBannerUnitID = "max-banner";
    q->ApplovinBigBannerUnitID = "max-mrec";
    sim.max->InitializeSdk();
    MakeFirebaseReady();
    // Remote configuration applies its document and switches once its fetch is done; the tests
    // set their own afterwards.
    ASSERT_TRUE(runner().RunUntil([this] { return log().Contains("FirebaseFetchData RM :Complete"); }, 10));
    q->adTimerInter = 0;
    q->ShowAdmobOnMaxFailOver = false;
    q->SamplingEnabled = false;
    q->LogAFExtraEvents = false;
    q->lastAdShownTime = engine().clock().UtcNow() - std::chrono::hours(1);
  }

  // Puts `json` in use as the ad configuration document (padded past the remote length rule).
  void Document(const std::string& json) {
    reader().setRemoteJson(json + std::string(60, ' '));
    ASSERT_TRUE(log().Contains("Placeholder Json Read from Remote Successfully")) << json;
  }

  template <class T>
  T& Manager() {
    T& m = Make("SDK manager").AddComponent<T>();
    runner().Frame();  // Start: the MAX subscriptions
    return m;
  }

  // Attribution switched on and started, as the main-menu switch does.
  quintara::Quintara_AppsFlyer& StartAttribution() {
    auto& obj = Make("AppsFlyerObj");
    auto& af = obj.AddComponent<quintara::Quintara_AppsFlyer>();
    af.initAppsFlyer();
    return af;
  }

  std::vector<sim::RecordedEvent> AppsFlyerRevenue() { return sim.events->Of("appsflyer"); }
  // The analytics events of `status` written by one platform ("Admob" or "Max").
  int Count(const std::string& status, const std::string& platform) {
    int n = 0;
    for (const auto& e : Firebase(status))
      if (e.Text("AdPlatform") == platform) ++n;
    return n;
  }
  bool RunFor(const std::function<bool()>& done, double seconds = 30) {
    return runner().RunUntil(done, seconds);
  }

  // The captured log, for a failing expectation's message.
  std::string LogText() const {
    std::string out;
    for (const auto& l : log().lines()) out += l.text + "\n";
    return out;
  }

  quintara::Quintara* q = nullptr;
};

}  // namespace quintara_testing
