#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace game {

// An enemy animal that, once told to, runs at the wolf at one unit a second and never stops.
class WolfEnemy final : public engine::Component {
 public:
  // Not used by the behaviour.
  engine::Ref<engine::GameObject> Enemy, Player;
  engine::Ref<engine::Animator> EnemyAnimator;
  bool IsRunning = false;
  engine::Ref<engine::Transform> PlayerTransform;
  // Fraction of the turn toward the wolf made each frame.
  float RotationSpeed = 5;
  float StopDistance = 0.5f;

  // Starts the chase; a chase under way goes on unchanged.
  void FollowPlayer();

 protected:
  void Start() override;
  void Update(float deltaTime) override;
};

}  // namespace game
