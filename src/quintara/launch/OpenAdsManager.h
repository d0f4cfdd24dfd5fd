#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "platform/AdMob.h"
#include "platform/Mailbox.h"
#include "platform/Max.h"
#include "quintara/remote/AnalyticsTypes.h"

namespace quintara {

class Quintara;
struct ManagerSwitches;

// Starts the two ad networks (MAX first, then AdMob) and asks the format managers for their first
// loads; loads and shows app-open ads, at launch and on return to the app; and holds the launch
// gate that lets the main menu through once, when the launch ad closed or failed, none is due, the
// maximum wait ran out or there is no connection. Everything it does in reaction to flags and
// network events happens in its per-frame step on the main loop. Lives for the whole run.
class OpenAdsManager : public engine::Component {
 public:
  // The stored manager, else the first found among the loaded scene objects; null when none.
  static OpenAdsManager* Instance();
  static void ResetInstance() { _Instance.reset(); }

  void InitMaxSDK();
  void InitAdmobSDK();
  void loadIntersAndRVs();
  void LoadOpenAds(bool isStartUpOpenAd);
  void showOpenAds();
  // Return to the app (the facade's resume rules have passed): shows an app-open ad if allowed.
  void checkForOpenAdsOnStateChanged(bool focus);
  [[nodiscard]] bool shouldShowOpenAdOnAppStateChanged();

  // The flags that configuration and the facade set live with the remote-configuration manager.
  [[nodiscard]] static ManagerSwitches& switches();
  [[nodiscard]] static bool preLoadOpenAd();
  [[nodiscard]] static bool ShowInterestitialOnResume();

  bool AdmobSDKInitted = false;
  bool MaxSDKInitted = false;
  bool isShowingOpenAd = false;
  engine::RoutineHandle CR_MaxWaitToSwitchScenes;
  bool shouldSetMainMenu = false;
  bool ShowOpenAd = false;
  std::string menuCallingPlace = "Default";
  std::shared_ptr<platform::AppOpenAd> appOpenAd;
  std::optional<platform::AdRequest> adRequest;
  bool TimerOverForOpenAdToShow = false;
  bool mainMenuSet = false;
  bool loadOpenAdsForPreloading = false;
  bool showBanner = false;
  bool showBigBanner = false;
  engine::RoutineHandle CR_DelayedLoadMenu;
  bool isStartOpenAd = false;
  bool logOnce = false;
  int OpenAdFailedCounter = 0;
  bool AdLoadCallSentForMax = false;
  bool AdLoadCallSentForAdmob = false;

 protected:
  /// Called when the manager is created: becomes the instance, or, when another one already is,
  /// removes its own object.
  void Awake() override;
  /// Every frame: handles the MAX events that arrived, then the launch and show flags in order.
  void Update(float deltaTime) override;

 private:
  void Step();
  void BeginLaunch();
  void OpenGate();
  [[nodiscard]] bool OnSplash() const;
  [[nodiscard]] bool OpenAdsOnMax() const;
  void NetworkStartedWithoutLaunchAd();
  void OnMaxInitialized();
  void OnAdmobInitialized();
  void LogStartTime();
  // Opens the gate because of the launch ad (on the splash scene only) and stops the maximum wait.
  void GateFromLaunchAd(const char* reason);
  void StopMaxWait();
  void PreloadRetry();
  void HideBannersForAd();
  void PauseOpenAdsWhileShowing();
  void RestoreBanners();
  void WriteShowRequest(const char* network);
  engine::Routine MaxWaitToSwitchScenes();
  engine::Routine DelayedLoadMenu();

  void OnAdmobLoaded(std::shared_ptr<platform::AppOpenAd> ad, std::optional<platform::AdError> error);
  void OnAdmobOpened();
  void OnAdmobImpression();
  void OnAdmobClicked();
  void OnAdmobClosed();
  void OnAdmobFailed(const platform::AdError& error);
  void OnAdmobPaid(const platform::AdValue& value);
  void OnMaxDisplayed(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxDisplayFailed(const std::string& unit, const platform::MaxErrorInfo& error,
                          const platform::MaxAdInfo& info);
  void OnMaxHidden(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxLoadFailed(const std::string& unit, const platform::MaxErrorInfo& error);
  void OnMaxLoaded(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxRevenuePaid(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxClicked(const std::string& unit, const platform::MaxAdInfo& info);
  void LoadSucceeded();
  void LoadFailed(const std::string& message, const char* reason);

  bool maxSubscribed_ = false;
  std::shared_ptr<platform::Mailbox> maxEvents_ = std::make_shared<platform::Mailbox>();
  static thread_local engine::Ref<OpenAdsManager> _Instance;
};

}  // namespace quintara
