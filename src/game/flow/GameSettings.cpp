#include "game/flow/GameSettings.h"

#include "engine/Application.h"
#include "engine/Engine.h"

namespace game {

GameSettings& GameSettings::Current() {
  static GameSettings settings;
  return settings;
}

void GameSettings::Reset() {
  Current() = GameSettings{};
}

void OpenDeveloperPage(engine::Engine& engine) {
  engine.application().OpenURL(GameSettings::Current().developerPageUrl);
}

}  // namespace game
