#include "game/navigation/CheckPoint.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "game/SceneObjects.h"
#include "game/flow/GameManager.h"
#include "game/navigation/Checkpoints.h"

namespace game {

void CheckPoint::Start() {
  if (GameManager* session = GameManager::Instance.get()) SetShown(session->Arrow, true);
}

void CheckPoint::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(Checkpoints::AnimalTag)) TriggerAction();
}

void CheckPoint::TriggerAction() {
  if (Checkpoints* route = Parent.get()) route->TriggerAction();
}

}  // namespace game
