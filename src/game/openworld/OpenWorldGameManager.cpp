#include "game/openworld/OpenWorldGameManager.h"

#include "engine/Engine.h"
#include "game/SceneObjects.h"
#include "game/ads/AdsManagerWrapper.h"

namespace game {

engine::Ref<OpenWorldGameManager> OpenWorldGameManager::instance;

namespace {
constexpr int kOpenWorldScene = 3;
}  // namespace

void OpenWorldGameManager::EnableKillPanel() {
  if (FirstKill) return;
  FirstKill = true;
  engine().log().Info("FirstKill is now true for the first time");
  StartCoroutine(FirstKillPrompt());
}

engine::Routine OpenWorldGameManager::FirstKillPrompt() {
  co_await engine::Seconds(1);
  SetShown(FirstKillPanel, true);
  co_await engine::Seconds(2);
  TurnOffFirstKillPanel();
}

void OpenWorldGameManager::TurnOffFirstKillPanel() {
  SetShown(FirstKillPanel, false);
}

void OpenWorldGameManager::Replay() {
  engine().time().SetTimeScale(1);
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) {
    ads->HideRectBanner();
    ads->ShowInterstitial();
  }
  engine().scenes().LoadScene(kOpenWorldScene);
}

}  // namespace game
