#include "scenes/BuildList.h"

namespace scenes {

std::vector<engine::SceneManager::Entry> BuildList() {
  // The scenes' content is built by their own builders; until then each scene is empty.
  auto empty = [](engine::Engine&) {};
  return {{"Splash", empty}, {"MainMenu", empty}, {"Gameplay", empty}, {"OpenWorld", empty}};
}

}  // namespace scenes
