#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace scenes {

// Stand-in for the HUD navigation package's radar and minimap: the blips of the tracked objects
// within `range` of the centre. The story session and the route show and hide its object.
class HudRadar final : public engine::Component {
 public:
  engine::Ref<engine::Transform> centre;
  std::vector<engine::Ref<engine::Transform>> tracked;
  float range = 40;

  [[nodiscard]] int blips() const { return blips_; }

 protected:
  void LateUpdate(float deltaTime) override;

 private:
  int blips_ = 0;
};

}  // namespace scenes
