#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// Values of the game that are set for a build rather than written into the behaviour.
struct GameSettings {
  // The maker's developer page in the app store, opened by the more-games buttons.
  std::string developerPageUrl = "https://play.google.com/store/apps/developer?id=Howl+Games";

  // The settings of this run; `Reset` brings back the defaults.
  static GameSettings& Current();
  static void Reset();
};

// Opens the developer page of the current settings.
void OpenDeveloperPage(engine::Engine& engine);

}  // namespace game
