// The display API's small services: the ad-break timer, the toast, the internet checks with the
// no-internet dialog, and the pass-throughs to analytics and remote values.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/Services.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

namespace {
constexpr float kSlowedTimeScale = 0.1f;
}  // namespace

void Quintara::setAdBreakCallBack(std::function<void()> YourAdBreakFuntion, bool runOnlyOnce) {
  if (!EnableAdBreak) {
    log("AdBreak is Disabled..Make sure it is enabled.");
    return;
  }
  adBreakCallBack = std::move(YourAdBreakFuntion);
  adBreakRoutine = StartCoroutine(AdBreakRoutine(runOnlyOnce));
  log("AdBreak Started");
}

engine::Routine Quintara::AdBreakRoutine(bool runOnlyOnce) {
  co_await engine::Seconds(AdBreakTimer);
  if (adBreakCallBack) {
    try {
      adBreakCallBack();
    } catch (const std::exception& e) {
      LogException(&e, "AdBreak callback");
    }
  }
  if (runOnlyOnce) {
    log("AdBreak Set to Run Only Once.");
    co_return;
  }
  adBreakRoutine = StartCoroutine(AdBreakRoutine(false));
  log("AdBreak Timer Restarted.");
}

void Quintara::stopAdBreakLogic() {
  if (!adBreakRoutine) {
    log("AdBreak Timer is not running. Nothing to stop.");
    return;
  }
  StopCoroutine(adBreakRoutine);
  log("AdBreak Timer Stopped.");
}

void Quintara::_ShowAndroidToastMessage(std::string_view text) {
  try {
    auto* services = dynamic_cast<platform::Services*>(engine().services());
    platform::Android* android = services ? services->android() : nullptr;
    if (!android || !android->hasCurrentActivity()) return;
    android->ShowToast(text);
  } catch (const std::exception& e) {
    LogException(&e, "_ShowAndroidToastMessage");
  }
}

bool Quintara::checkForInternetOnly() {
  return engine().application().internetReachability() != engine::NetworkReachability::NotReachable;
}

bool Quintara::checkForNoInternetDialog() {
  if (checkForInternetOnly()) {
    log("Network Aavailable.");
    return true;
  }
  if (logNoInternetOnceOnly) {
    logNoInternetOnceOnly = false;
    logEvent("NoInternetConnection");
  }
  const bool enabled = getEnableNoInternetCheck();
  log("No Internet. EnableNoInternetCheck: " + Bool(enabled));
  if (!enabled) {
    log("No Internet Dialog is Disabled. Continuing without Internet.");
    return true;
  }
  log("Showing Internet Dialog.");
  if (engine::GameObject* dialog = NoInternetDialog.get()) dialog->SetActive(true);
  engine().time().SetTimeScale(kSlowedTimeScale);
  return false;
}

void Quintara::disableNoInternetDialog() {
  engine().time().SetTimeScale(1);
  if (engine::GameObject* dialog = NoInternetDialog.get()) dialog->SetActive(false);
  try {
    FirebaseManager::Instance().InitializeFirebase(true);
  } catch (const std::exception& e) {
    LogException(&e, "disableNoInternetDialog");
  }
}

void Quintara::logEvent(const std::string& eventName) {
  FirebaseManager::Instance().logEvent(eventName);
}

void Quintara::logEventWithStringValueParameter(const std::string& eventName,
                                                const std::string& parameterName, const std::string& value) {
  FirebaseManager::Instance().LogEventWithStringValueParameter(eventName, parameterName, value);
}

void Quintara::logEventWithIntValueParameter(const std::string& eventName, const std::string& parameterName,
                                             int value) {
  FirebaseManager::Instance().logEventWithIntValueParameter(eventName, parameterName, value);
}

void Quintara::logLevelProgression(LevelStatus status, LevelType type, int levelNumber,
                                   LevelFailReason reason) {
  FirebaseManager::Instance().logLevelProgression(status, type, levelNumber, reason);
}

void Quintara::logPowerUpUsage(PowerUpNames standardName, const std::string& gameName) {
  FirebaseManager::Instance().logPowerUpUsage(standardName, gameName);
}

std::int64_t Quintara::getRemoteLong(std::string_view key, std::int64_t defaultValue) {
  return FirebaseManager::Instance().GetRemoteLong(key, defaultValue);
}

bool Quintara::getRemoteValuebool(std::string_view key, bool defaultValue) {
  return FirebaseManager::Instance().GetRemoteValueBool(key, defaultValue);
}

double Quintara::getValueDouble(std::string_view key, double defaultValue) {
  return FirebaseManager::Instance().GetRemoteValueDouble(key, defaultValue);
}

std::string Quintara::getValueString(std::string_view key, std::string_view defaultValue) {
  return FirebaseManager::Instance().GetRemoteValueString(key, defaultValue);
}

}  // namespace quintara
