#include "game/cosmetics/ShadowHandler.h"

#include "engine/Engine.h"

namespace game {

namespace {
constexpr int kLeastMemoryMB = 6000;
}  // namespace

void ShadowHandler::Start() {
  bool strong = engine().device().systemMemorySize() >= kLeastMemoryMB;
  // The light's shadow setting has no "soft only": All is the one that casts soft shadows.
  if (engine::Light* light = DirectionalLight.get())
    light->SetShadows(strong ? engine::ShadowQuality::All : engine::ShadowQuality::Disable);
  engine::ParticleSystem* snow = SnowParticles.get();
  if (!snow) return;
  if (strong && !snow->isPlaying()) snow->Play();
  if (!strong && snow->isPlaying()) snow->Stop();
}

}  // namespace game
