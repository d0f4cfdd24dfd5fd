#include "game/openworld/OpenWorldCoin.h"

#include "game/openworld/OpenWorldGameManager.h"

namespace game {

void OpenWorldCoin::coins() {
  if (OpenWorldGameManager* world = OpenWorldGameManager::instance.get()) world->CoinCollect();
}

}  // namespace game
