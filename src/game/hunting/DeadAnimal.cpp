#include "game/hunting/DeadAnimal.h"

#include <sstream>

#include "engine/Engine.h"
#include "game/combat/Spawn.h"
#include "game/flow/GameManager.h"
#include "game/openworld/OpenWorldGameManager.h"

namespace game {

namespace {
constexpr double kCarcassLife = 0.5;
}

void DeadAnimal::EnableMeat() {
  OpenWorldGameManager* world = OpenWorldGameManager::instance.get();
  Drop(world ? world->Meat : nullptr);
}

void DeadAnimal::EnableMeatDino() {
  GameManager* session = GameManager::Instance.get();
  Drop(session ? session->Meat : nullptr);
}

// Without a meat template the carcass still goes: a dead prey never lies about for good.
void DeadAnimal::Drop(const engine::Ref<engine::GameObject>& meat) {
  engine::Vector3 at = transform().position();
  if (engine::GameObject* piece = meat.get()) {
    ShowSpawned(Instantiate(*piece, at, engine::Quaternion::identity()));
    std::ostringstream line;
    line << "Meat Effect Spawned at: " << at;
    engine().log().Info(line.str());
  } else {
    engine().log().Warning(gameObject().name() + ": no meat template to drop");
  }
  Destroy(gameObject(), kCarcassLife);
}

}  // namespace game
