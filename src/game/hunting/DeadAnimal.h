#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace game {

// On a prey that leaves meat: drops a meat piece where the prey died and removes the carcass half
// a second later.
class DeadAnimal final : public engine::Component {
 public:
  // The open world's meat.
  void EnableMeat();
  // The story session's meat.
  void EnableMeatDino();

 private:
  void Drop(const engine::Ref<engine::GameObject>& meat);
};

}  // namespace game
