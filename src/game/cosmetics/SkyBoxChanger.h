#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Ref.h"

namespace game {

// Switches the scene to its own sky and dims the light to match.
class SkyBoxChanger final : public engine::Component {
 public:
  std::shared_ptr<engine::Material> NewSkybox;
  engine::Ref<engine::Light> Mylight;

 protected:
  /// Before the scene's first frame.
  void Start() override;
};

}  // namespace game
