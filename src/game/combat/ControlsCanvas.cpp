#include "game/combat/ControlsCanvas.h"

#include "game/flow/GameManager.h"
#include "game/openworld/OpenWorldGameManager.h"

namespace game {

engine::GameObject* ControlsCanvas() {
  if (GameManager* session = GameManager::Instance.get()) return session->MobileCanvas.get();
  if (OpenWorldGameManager* world = OpenWorldGameManager::instance.get()) return world->MobileCanvas.get();
  return nullptr;
}

}  // namespace game
