#include "scenes/BuildList.h"

#include "scenes/Scenes.h"

namespace scenes {

std::vector<engine::SceneManager::Entry> BuildList() {
  return {{"Splash", BuildSplashScene},
          {"MainMenu", BuildMenuScene},
          {"Gameplay", BuildStoryScene},
          {"OpenWorld", BuildOpenWorldScene}};
}

}  // namespace scenes
