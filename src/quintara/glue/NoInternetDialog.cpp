#include "quintara/glue/NoInternetDialog.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "platform/Services.h"
#include "quintara/core/Quintara.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

engine::GameObject* NoInternetDialog::Layout() const {
  const bool landscapeLeft = engine().device().orientation() == engine::ScreenOrientation::LandscapeLeft;
  return landscapeLeft ? landscape.get() : portrait.get();
}

void NoInternetDialog::OnEnable() {
  if (engine::GameObject* layout = Layout()) layout->SetActive(true);
}

void NoInternetDialog::quite() {
  try {
    FirebaseManager::Instance().logEvent("AppQuitNoInternet");
  } catch (const std::exception& e) {
    engine().log().Error(std::string("AppQuitNoInternet could not be sent: ") + e.what());
  }
  engine().application().Quit();
}

void NoInternetDialog::retry() {
  if (engine().application().internetReachability() == engine::NetworkReachability::NotReachable) {
    OpenWifiSettings();
    return;
  }
  if (engine::GameObject* layout = Layout()) layout->SetActive(false);
  if (Quintara* q = Quintara::Instance()) q->disableNoInternetDialog();
}

void NoInternetDialog::OpenWifiSettings() {
  try {
    auto* services = dynamic_cast<platform::Services*>(engine().services());
    if (!services || !services->android()) throw std::runtime_error("the Android services are not available");
    services->android()->CallStatic(platform::kWifiSettingsClass, "openWifiSettings");
  } catch (const std::exception& e) {
    engine().log().Error(std::string("Error opening Android WiFi settings: ") + e.what());
  }
}

}  // namespace quintara
