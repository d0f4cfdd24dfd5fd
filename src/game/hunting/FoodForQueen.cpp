#include "game/hunting/FoodForQueen.h"

#include "engine/Collider.h"
#include "game/SceneObjects.h"
#include "game/combat/Rewarded.h"
#include "game/flow/GameManager.h"
#include "game/hunting/FoodBarPulse.h"

namespace game {

namespace {
constexpr double kCompletionDelay = 6;
constexpr int kPanelPiece = 2;  // the piece after which the paid completion is offered

void HideSessionControls() {
  if (GameManager* session = GameManager::Instance.get()) SetShown(session->MobileCanvas, false);
}
}  // namespace

void FoodForQueen::Start() {
  if (GameManager* session = GameManager::Instance.get()) SetShown(session->QueenHealth, true);
}

void FoodForQueen::OnTriggerEnter(engine::Collider& other) {
  if (progressImage && progressImage->fillAmount() >= 1) {
    if (!completionDue_) {
      completionDue_ = true;
      Invoke(kCompletionDelay, [this] { LvlComplete(); });
    }
    return;
  }
  if (other.gameObject().CompareTag("Meat")) Eat(other.gameObject());
}

void FoodForQueen::Eat(engine::GameObject& meat) {
  ++FoodDrop;
  float eating = 0;
  if (engine::Animator* queen = AlphaQueenAnimator.get()) {
    queen->SetTrigger("Eat");
    eating = queen->GetCurrentAnimatorStateInfo(0).length;
  }
  // The piece goes once the queen's current animation has played through.
  Destroy(meat, eating);
  if (engine::Image* bar = progressImage.get()) FeedBar(*bar, incrementAmount, FoodBar);
  if (FoodDrop == kPanelPiece) {
    HideSessionControls();
    SetShown(HealthCompletionPanel, true);
  }
}

void FoodForQueen::HealthComplete() {
  RequestRewarded(*this, &FoodForQueen::LvlComplete);
}

void FoodForQueen::LvlComplete() {
  if (completed_) return;
  completed_ = true;
  HideSessionControls();
  if (LvlCompletion) LvlCompletion->Play();
  if (GameManager* session = GameManager::Instance.get()) session->UnlockNextLevel();
}

}  // namespace game
