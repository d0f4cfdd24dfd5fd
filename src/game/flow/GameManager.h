#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace game {

class Chp10;
class NativeAdHolder;
class ReactionSet;

// The story scene's session controller: starts the chosen chapter, pays its coins, advances the
// saved progress when it is completed, and runs the win, lose and pause panels with their ads.
class GameManager final : public engine::Component {
 public:
  // The controller of the running story scene.
  static thread_local engine::Ref<GameManager> Instance;
  static void ResetInstance() { Instance.reset(); }

  using ObjectRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;

  ObjectRef ChildWolf;
  ObjectRef AdultWolf;
  ObjectRef WolfAfterFive;
  ObjectRef currentPlayer;
  bool AttackPressed = false;
  // Chapter n's root is element n-1; the count is the number of chapters.
  std::vector<ObjectRef> Chapters;
  // The in-world native ads of the scene.
  std::vector<engine::Ref<NativeAdHolder>> AdsArray;
  ObjectRef WinPanel, LosePanel, PausePanel;
  ObjectRef WinPanel5;
  ObjectRef DoubleCoins, DoubleCoinslvl5;
  ObjectRef RateusPanel;
  ObjectRef HowlBtn, AttackBtn, Sprintbtn, JoyStick, JumpBtn;
  ObjectRef Radar;
  ObjectRef Arrow;
  ObjectRef MobileCanvas;
  ObjectRef DoubleRewardBtn, Nextbutton;
  ObjectRef TribeEnv;
  ObjectRef ChildPlayCam;
  ObjectRef MeatEffect;
  ObjectRef Meat;
  ObjectRef QueenHealth;
  ObjectRef SkipChp, SkipChp5;
  ObjectRef LastwinPanel;
  ObjectRef CMBrain;
  ObjectRef UIcamera;
  engine::Ref<ReactionSet> mReactions;
  TextRef LevelCoinText;
  TextRef LevelCoinsTxt, WinCoinsTxt, TLvlCoinText;
  int CurrentLevelIndex = 0;
  int LevelCoins = 0;
  int WinCoins = 100;
  int TLvlCoins = 0;
  engine::Ref<NativeAdHolder> pauseAd, WinAd, LoseAd;
  engine::Ref<Chp10> chapter10;

  // Completing a chapter; only the first completion of a session pays and advances, and none once
  // a loss is under way.
  void UnlockNextLevel();
  void UnlockLevel5();
  void ActivateCompletePanel();
  void CoinsGiven();
  void DoubleCoinsGiven();
  void DoubleReward();
  [[nodiscard]] bool chapterCompleted() const { return completed_; }

  void LevelCoinUpdate();
  void CoinCollect();

  // Losing the chapter; a chapter already completed is not lost as well.
  void Lose();
  void LosePanelOn();
  // A loss that shows `seconds` of game time from now (the wolf's death plays out first); from this
  // moment the chapter can no longer be completed, except by a skip already paid for. A chapter's
  // own lose panel (`panelNow`) is shown at once. False when the chapter was completed already.
  bool LoseAfter(float seconds, const ObjectRef& panelNow = {});
  [[nodiscard]] bool lossUnderWay() const { return losing_; }

  // Leaving the session.
  void Replay();
  void NextBtn();
  void Home();
  void Level5Home();

  void PauseGame();
  void ResumeGame();

  void ChildPlay();
  void AdultPlay();
  void WolfAfterFifth();
  void Attack(bool pressed) { AttackPressed = pressed; }
  [[nodiscard]] engine::GameObject* GetCurrentPlayer() const { return currentPlayer.get(); }

  // Services paid for with a rewarded video.
  void HealthWithAd();
  void SkipChapter();
  void SkipChapter5();

  void TimScaleOne();
  void TimScaleZero();
  void moreGames();

 protected:
  void Awake() override { Instance = this; }
  /// Before the story scene's first frame: sets up the chapter saved in "SelectedLevel".
  void Start() override;

 private:
  [[nodiscard]] int ChapterCount() const { return static_cast<int>(Chapters.size()); }
  [[nodiscard]] int SavedChapter() const;
  bool BeginCompletion();
  bool BeginLoss();
  void ShowLossPanel(const ObjectRef& panel);
  [[nodiscard]] bool SkipOffered() const;
  void PrepareSkip();
  void AdvanceTo(int chapter);
  void ShowPanelCamera(bool panelUp);
  void SetInWorldAdsShown(bool shown);
  void ShowChapterRoot(int chapter);
  void LeaveTo(int scene);
  void RequestRectBanner();
  void RequestRewarded(void (*onReward)(GameManager&));
  void SetTimeScale(float scale);

  bool completed_ = false;
  bool losing_ = false;
  bool lossShown_ = false;
};

}  // namespace game
