#include "game/navigation/PubTrigger.h"

#include "engine/Collider.h"
#include "game/SceneObjects.h"

namespace game {

void PubTrigger::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  isPubExit = false;
  SetShown(Panel, false);
}

void PubTrigger::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  isPubExit = true;
  SetShown(Panel, true);
}

}  // namespace game
