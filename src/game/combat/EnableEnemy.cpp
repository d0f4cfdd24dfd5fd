#include "game/combat/EnableEnemy.h"

#include "game/SceneObjects.h"
#include "game/combat/ControlsCanvas.h"

namespace game {

void EnableEnemy::Start() {
  SetShown(Enemies, false);
  SetShown(Panel, false);
  Invoke(enableTime, [this] { Release(); });
}

// The open world's controls, or the story session's where the enemies are released in a chapter.
void EnableEnemy::Release() {
  SetShown(Enemies, true);
  SetShown(Panel, true);
  if (engine::GameObject* controls = ControlsCanvas()) controls->SetActive(false);
}

}  // namespace game
