#include "game/chapters/Chp9.h"

#include "game/SceneObjects.h"
#include "game/chapters/ChapterSteps.h"
#include "game/flow/GameManager.h"

namespace game {

thread_local engine::Ref<Chp9> Chp9::Instance;

namespace {
constexpr float kLoseDelay = 4;
}  // namespace

void Chp9::Awake() {
  SetUpLevelCamera(levelCamera, defaultValueCamera);
  Instance = this;
}

void Chp9::Start() {
  EnemyKillCount = 0;
  SetShown(startPanel, true);
  chapter::ShowControls(false);
  chapter::AdultPlay();
  chapter::ShowHowlButton(false);
  chapter::PlaceAt(chapter::AdultWolf(), spawnPos, chapter::Pose::PositionOnly);
  SetShown(WolfArrow, true);
  chapter::PointArrowAt(Enemy1);
}

void Chp9::KillCount() {
  int killed = kill++;
  switch (killed) {
    case 0:
      chapter::PointArrowAt(Enemy2);
      break;
    case 1:
      chapter::PointArrowAt(Enemy3);
      break;
    case 2:
      chapter::PointArrowAt(Enemy4);
      break;
    case 3:
      chapter::ShowControls(false);
      chapter::Complete();
      break;
    default:
      break;
  }
}

// The chapter's own lose panel now, the session's 4 seconds of game time later: one loss, through
// the session, so a chapter already won is not lost as well and one being lost can no longer be won.
void Chp9::TribeTriggerGameLose() {
  GameManager* session = chapter::Session();
  if (!session || !session->LoseAfter(kLoseDelay, LosePanel)) return;
  chapter::ShowControls(false);
}

void Chp9::LoseFunc() {
  chapter::Lose();
}

}  // namespace game
