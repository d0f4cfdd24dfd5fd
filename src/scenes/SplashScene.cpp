#include "engine/Engine.h"
#include "game/ads/AdsManagerWrapper.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace {
constexpr int kMenuScene = 1;

// Goes on to the menu once the splash's objects are up.
class MenuLoader final : public engine::Component {
 protected:
  void Start() override { engine().scenes().LoadScene(kMenuScene); }
};
}  // namespace

void BuildSplashScene(engine::Engine& engine) {
  engine::World& world = engine.world();
  // The ad service lives for the whole run; it keeps itself across scene loads. Without the SDK it
  // records the game's requests.
  world.CreateGameObject("AdsManagerWrapper").AddComponent<game::AdsManagerWrapper>();
  world.CreateGameObject("Splash").AddComponent<MenuLoader>();
}

}  // namespace scenes
