#include "game/GameStatics.h"

#include "game/ads/AdsManagerWrapper.h"
#include "game/combat/Player.h"
#include "game/flow/FlowHelpers.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/LevelSelection.h"
#include "game/openworld/OpenWorldGameManager.h"

namespace game {

void ResetStatics() {
  AdsManagerWrapper::ResetInstance();
  GameManager::ResetInstance();
  LevelSelection::ResetInstance();
  LevelCompletionBar::ResetInstance();
  Player::ResetInstance();
  OpenWorldGameManager::ResetInstance();
  GameSettings::Reset();
}

}  // namespace game
