#include "game/flow/GameManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "game/SceneObjects.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/animal/ReactionSet.h"
#include "game/combat/Player.h"
#include "game/flow/GameSettings.h"
#include "game/flow/SavedKeys.h"
#include "game/nativeads/NativeAdHolder.h"

namespace game {

thread_local engine::Ref<GameManager> GameManager::Instance;

namespace {
constexpr int kMenuScene = 1;
constexpr int kStoryScene = 2;
constexpr int kChapterFive = 5;  // the grown wolf's first hunt, with its own win panel
constexpr float kNextButtonShift = 50;
}  // namespace

void GameManager::Start() {
  engine::Time& time = engine().time();
  time.SetTargetFrameRate(time.refreshRateRatio().numerator);
  int chapter = SavedChapter();
  if (chapter == kChapterFive) {
    SetShown(SkipChp, false);
    SetShown(SkipChp5, true);
  } else {
    SetShown(SkipChp5, false);
  }
  SetShown(QueenHealth, false);
  if (chapter > kChapterFive) {
    SetShown(TribeEnv, true);
    SetShown(ChildPlayCam, false);
  } else {
    SetShown(TribeEnv, false);
  }
  SetShown(RateusPanel, false);
  LevelCoinUpdate();
  SetTimeScale(1);
  CurrentLevelIndex = chapter;
  ShowChapterRoot(chapter);
  SavedKeys::Home.Set(engine().prefs(), 0);
}

int GameManager::SavedChapter() const {
  return SavedKeys::SelectedLevel.Get(engine().prefs());
}

void GameManager::ShowChapterRoot(int chapter) {
  if (chapter < 1 || chapter > ChapterCount() || !Chapters[static_cast<std::size_t>(chapter - 1)]) {
    engine().log().Error("GameManager: no chapter root for chapter " + std::to_string(chapter));
    return;
  }
  SetShown(Chapters[static_cast<std::size_t>(chapter - 1)], true);
}

// Callers report a completion more than once (a kill after the last one counted, a second entry
// into a full trigger); only the first one of a session counts. A chapter is won or lost, never
// both: a dead wolf whose loss is still to show cannot finish the chapter.
bool GameManager::BeginCompletion() {
  if (completed_ || losing_) return false;
  completed_ = true;
  return true;
}

bool GameManager::BeginLoss() {
  if (completed_) return false;
  losing_ = true;
  return true;
}

void GameManager::ShowLossPanel(const ObjectRef& panel) {
  SetShown(panel, true);
  lossShown_ = true;
}

void GameManager::AdvanceTo(int chapter) {
  engine::PlayerPrefs& prefs = engine().prefs();
  SavedKeys::SelectedLevel.Set(prefs, chapter);
  if (SavedKeys::UnlockedLevels.Get(prefs) < chapter) SavedKeys::UnlockedLevels.Set(prefs, chapter);
}

void GameManager::UnlockNextLevel() {
  if (!BeginCompletion()) return;
  CoinsGiven();
  SetInWorldAdsShown(false);
  ActivateCompletePanel();
  SetShown(Radar, false);
  int chapter = SavedChapter();
  if (chapter >= ChapterCount()) {  // the last chapter: the chapter number stays
    SetShown(WinPanel, false);
    SetShown(LastwinPanel, true);
    return;
  }
  AdvanceTo(chapter + 1);
}

void GameManager::ActivateCompletePanel() {
  int chapter = SavedChapter();  // not yet advanced: the chapter just won
  if (chapter >= 1 && chapter < ChapterCount() && chapter != kChapterFive) {
    RequestRectBanner();
    engine().log().Error("RECT has been called!! AD has been called");
  }
  ShowPanelCamera(true);
  if (WinAd) WinAd->FetchAd();
  engine().log().Info("Selected Level: " + std::to_string(chapter));
  if (chapter == 2) {
    engine().log().Info("Activating RateusPanel for Level 2");
    SetShown(RateusPanel, true);
  }
  SetShown(WinPanel, true);
}

void GameManager::UnlockLevel5() {
  if (!BeginCompletion()) return;
  SetShown(WinPanel5, true);
  ShowPanelCamera(true);
  SetInWorldAdsShown(false);
  SetShown(Radar, false);
  AdvanceTo(SavedChapter() + 1);
  CoinsGiven();
}

void GameManager::CoinsGiven() {
  TLvlCoins = LevelCoins + WinCoins;
  SetLabel(LevelCoinsTxt, LevelCoins);
  SetLabel(WinCoinsTxt, WinCoins);
  SetLabel(TLvlCoinText, TLvlCoins);
  SavedKeys::TotalCoins.Add(engine().prefs(), TLvlCoins);
}

void GameManager::DoubleCoinsGiven() {
  TLvlCoins = LevelCoins + WinCoins;
  SetLabel(LevelCoinsTxt, LevelCoins);
  SetLabel(WinCoinsTxt, WinCoins);
  SetLabel(TLvlCoinText, TLvlCoins * 2);
  SavedKeys::TotalCoins.Add(engine().prefs(), TLvlCoins);
}

void GameManager::DoubleReward() {
  RequestRewarded([](GameManager& self) { self.DoubleCoinsGiven(); });
  SetShown(DoubleRewardBtn, false);
  if (engine::GameObject* next = Nextbutton.get())
    if (auto* rect = next->GetComponent<engine::RectTransform>()) {
      engine::Vector2 p = rect->anchoredPosition();
      rect->SetAnchoredPosition({p.x - kNextButtonShift, p.y});
    }
}

void GameManager::LevelCoinUpdate() {
  SetLabel(LevelCoinText, LevelCoins);
}

void GameManager::CoinCollect() {
  ++LevelCoins;
  LevelCoinUpdate();
}

void GameManager::Lose() {
  if (!BeginLoss()) return;
  ShowPanelCamera(true);
  SetShown(MobileCanvas, false);
  ShowLossPanel(LosePanel);
}

void GameManager::LosePanelOn() {
  if (!BeginLoss()) return;
  ShowPanelCamera(true);
  ShowLossPanel(LosePanel);
  if (LoseAd) {
    LoseAd->ShowAd();
    LoseAd->FetchAd();
  }
}

bool GameManager::LoseAfter(float seconds, const ObjectRef& panelNow) {
  if (!BeginLoss()) return false;
  if (panelNow) ShowLossPanel(panelNow);
  Invoke(seconds, [this] { Lose(); });
  return true;
}

void GameManager::LeaveTo(int scene) {
  if (auto* ads = AdsManagerWrapper::Instance.get()) {
    ads->HideRectBanner();
    ads->ShowInterstitial();
  }
  engine().scenes().LoadScene(scene);
}

void GameManager::Replay() {
  LeaveTo(kStoryScene);
}
void GameManager::NextBtn() {
  LeaveTo(kStoryScene);
}
void GameManager::Home() {
  LeaveTo(kMenuScene);
}

void GameManager::Level5Home() {
  SavedKeys::Home.Set(engine().prefs(), 1);  // the menu opens the wolf customisation at once
  LeaveTo(kMenuScene);
}

void GameManager::PauseGame() {
  RequestRectBanner();
  SetTimeScale(0);
  SetShown(PausePanel, true);
  ShowPanelCamera(true);
  if (pauseAd) {
    pauseAd->FetchAd();
    pauseAd->ShowAd();
  }
  SetInWorldAdsShown(false);
}

void GameManager::ResumeGame() {
  if (auto* ads = AdsManagerWrapper::Instance.get()) {
    ads->ShowInterstitial();
    ads->HideRectBanner();
  }
  SetTimeScale(1);
  SetShown(PausePanel, false);
  ShowPanelCamera(false);
  if (pauseAd) pauseAd->HideAd();
  SetInWorldAdsShown(true);
}

void GameManager::ChildPlay() {
  SetShown(ChildWolf, true);
}
void GameManager::AdultPlay() {
  SetShown(AdultWolf, true);
}
void GameManager::WolfAfterFifth() {
  SetShown(WolfAfterFive, true);
}

void GameManager::HealthWithAd() {
  RequestRewarded([](GameManager& self) {
    if (Player* wolf = Player::instance.get()) {
      if (wolf->progressImage) wolf->progressImage->SetFillAmount(1);
    }
    if (self.mReactions) self.mReactions->Play();
    self.SetTimeScale(1);
    if (Player* wolf = Player::instance.get()) wolf->HealthWithAdPanelShown = false;
  });
}

void GameManager::SkipChapter() {
  if (!SkipOffered()) return;
  RequestRewarded([](GameManager& self) {
    self.PrepareSkip();
    self.UnlockNextLevel();
  });
}

void GameManager::SkipChapter5() {
  if (!SkipOffered()) return;
  RequestRewarded([](GameManager& self) {
    self.PrepareSkip();
    self.UnlockLevel5();
  });
}

// A chapter being lost is not offered for skipping: its reward could not pay.
bool GameManager::SkipOffered() const {
  if (losing_) engine().log().Info("GameManager: no skip while the chapter is being lost");
  return !losing_;
}

// A skip whose video was watched completes the chapter even when the wolf died after the offer:
// the loss still to show is called off. A loss already on screen stays.
void GameManager::PrepareSkip() {
  if (losing_ && !lossShown_) losing_ = false;
  SetShown(MobileCanvas, false);
}

void GameManager::TimScaleOne() {
  SetTimeScale(1);
}
void GameManager::TimScaleZero() {
  SetTimeScale(0);
}
void GameManager::moreGames() {
  OpenDeveloperPage(engine());
}

void GameManager::ShowPanelCamera(bool panelUp) {
  SetShown(CMBrain, !panelUp);
  SetShown(UIcamera, panelUp);
}

void GameManager::SetInWorldAdsShown(bool shown) {
  for (const auto& holder : AdsArray) {
    if (!holder) continue;
    if (shown)
      holder->ShowAd();
    else
      holder->HideAd();
  }
}

void GameManager::RequestRectBanner() {
  if (auto* ads = AdsManagerWrapper::Instance.get())
    ads->ShowRectBanner(AdMobAdPosition::BottomRight, MaxAdViewPosition::BottomRight);
}

// The reward may come after the scene is gone: it then reaches nobody.
void GameManager::RequestRewarded(void (*onReward)(GameManager&)) {
  auto* ads = AdsManagerWrapper::Instance.get();
  if (!ads) return;
  ads->ShowRewardedVideo([self = engine::Ref<GameManager>(this), onReward] {
    if (GameManager* gm = self.get()) onReward(*gm);
  });
}

void GameManager::SetTimeScale(float scale) {
  engine().time().SetTimeScale(scale);
}

}  // namespace game
