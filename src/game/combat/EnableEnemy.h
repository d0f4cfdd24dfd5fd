#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace game {

// Keeps a group of enemies and their warning panel hidden for `enableTime` seconds of game time,
// then releases them and hides the touch controls until the panel's button brings them back.
class EnableEnemy final : public engine::Component {
 public:
  float enableTime = 5;
  engine::Ref<engine::GameObject> Enemies;
  engine::Ref<engine::GameObject> Panel;

 protected:
  void Start() override;

 private:
  void Release();
};

}  // namespace game
