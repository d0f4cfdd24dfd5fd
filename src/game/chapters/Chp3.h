#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace game {

// Chapter 3 places the cub; the rest of the chapter (its checkpoint route) is scene wiring.
class Chp3 final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;
  engine::Ref<engine::Transform> spawnPosition;
  engine::Ref<engine::GameObject> StartPanel;

 protected:
  /// Before the chapter's first frame: the cub at the spawn point.
  void Start() override;
};

}  // namespace game
