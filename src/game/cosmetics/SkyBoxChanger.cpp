#include "game/cosmetics/SkyBoxChanger.h"

#include "engine/Engine.h"

namespace game {

namespace {
constexpr float kDimming = 1.09f;  // the new sky is brighter than the one the light was set for
}  // namespace

void SkyBoxChanger::Start() {
  engine().renderSettings().SetSkybox(NewSkybox);
  if (engine::Light* light = Mylight.get()) light->SetIntensity(light->intensity() - kDimming);
}

}  // namespace game
