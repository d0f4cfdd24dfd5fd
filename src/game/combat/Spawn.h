#pragma once

#include "engine/GameObject.h"

namespace game {

// A copy of a scene template, shown: the scenes keep their templates hidden, while a spawned
// effect or meat piece is there to be seen and picked up.
inline engine::GameObject& ShowSpawned(engine::GameObject& spawned) {
  spawned.SetActive(true);
  return spawned;
}

}  // namespace game
