// The facade's store update check: a flexible update, with return-to-app open ads paused while
// the store's update screen has the player.
#include <string>

#include "engine/Engine.h"
#include "platform/Await.h"
#include "platform/Services.h"
#include "quintara/core/Quintara.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

void Quintara::startCheckingForAnUpdate() {
  try {
    if (!EnableForceUpdate) {
      log("App Update is Disabled.");
      return;
    }
    if (engine().application().platform() != engine::RuntimePlatform::Android) return;
    if (FirebaseManager::Instance().isQualityPoor()) return;
    if (appUpdateManager) return;  // the flow runs once per run
    auto* services = dynamic_cast<platform::Services*>(engine().services());
    platform::PlayUpdate* store = services ? services->playUpdate() : nullptr;
    if (!store) {
      log("App Update Check Failed with Error: the store's update service is not available");
      return;
    }
    appUpdateManager = store->CreateAppUpdateManager();
    StopCoroutine(UpdateCheckRoutine);
    UpdateCheckRoutine = StartCoroutine(CheckForUpdate());
  } catch (const std::exception& e) {
    LogException(&e, "startCheckingForAnUpdate");
  }
}

engine::Routine Quintara::CheckForUpdate() {
  auto manager = appUpdateManager;
  if (!manager) co_return;
  auto request = manager->GetAppUpdateInfo();
  auto answered = platform::Answered(request);
  co_await answered;
  const platform::AppUpdateInfoAnswer& answer = request->value();
  if (answer.error != platform::AppUpdateErrorCode::NoError || !answer.info) {
    log(std::string("App Update Check Failed with Error: ") + platform::ToString(answer.error));
    co_return;
  }
  appUpdateInfoResult = answer.info;
  appUpdateOptions = platform::AppUpdateOptions::FlexibleAppUpdateOptions(false);
  const auto& stale = appUpdateInfoResult->clientVersionStalenessDays;
  log("App Update Check is Successful.Starting Update Logic with Staneless Days: " +
      (stale ? std::to_string(*stale) : std::string()) +
      " and Priroty: " + std::to_string(appUpdateInfoResult->updatePriority));
  co_await StartFlexibleUpdate();
}

engine::Routine Quintara::StartFlexibleUpdate() {
  auto manager = appUpdateManager;
  if (!manager || !appUpdateInfoResult || !appUpdateOptions) co_return;
  auto request = manager->StartUpdate(*appUpdateInfoResult, *appUpdateOptions);
  log("App Update Started.");
  pauseOpenAdsTemporarily();
  auto done = platform::Answered(request);
  co_await done;
  log("App Update Finished.");
  co_await CompleteFlexibleUpdate();
}

engine::Routine Quintara::CompleteFlexibleUpdate() {
  enableOpenAdsWhichWereTemporarilyPaused();
  auto manager = appUpdateManager;
  if (!manager) co_return;
  auto completion = manager->CompleteUpdate();
  auto answered = platform::Answered(completion);
  co_await answered;
  log(std::string("Update Failed with Error: ") + platform::ToString(completion->value()));
  UpdateCheckRoutine = {};
}

}  // namespace quintara
