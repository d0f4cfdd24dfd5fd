#pragma once

#include "engine/Component.h"
#include "engine/Light.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

namespace game {

// Keeps soft shadows and falling snow for devices with 6000 MB of memory or more.
class ShadowHandler final : public engine::Component {
 public:
  engine::Ref<engine::Light> DirectionalLight;
  engine::Ref<engine::ParticleSystem> SnowParticles;

 protected:
  /// Before the scene's first frame: reads the device's memory once.
  void Start() override;
};

}  // namespace game
