#include "game/combat/WolfEnemy.h"

#include "engine/Engine.h"
#include "engine/Quaternion.h"

namespace game {

namespace {
constexpr float kSamePlace = 0.00001f;
}

void WolfEnemy::Start() {
  if (EnemyAnimator) EnemyAnimator->SetBool("IsRun", false);
}

void WolfEnemy::FollowPlayer() {
  if (IsRunning) return;
  if (EnemyAnimator) EnemyAnimator->SetBool("IsRun", true);
  IsRunning = true;
}

void WolfEnemy::Update(float deltaTime) {
  engine::Transform* wolf = PlayerTransform.get();
  if (!IsRunning || !wolf) return;
  engine::Transform& self = transform();
  engine::Vector3 toWolf = wolf->position() - self.position();
  float distance = toWolf.magnitude();
  if (distance > kSamePlace) {  // on top of the wolf there is no way to face and nowhere to go
    engine::Vector3 direction = toWolf / distance;
    // The fraction is per frame, not per second: with 5 the enemy faces the wolf at once.
    self.SetRotation(engine::Quaternion::Slerp(self.rotation(), engine::Quaternion::LookRotation(direction),
                                               RotationSpeed));
    self.SetPosition(self.position() + direction * deltaTime);
  }
  if (engine::Vector3::Distance(self.position(), wolf->position()) <= StopDistance)
    engine().log().Error("Enemy reached the target");
}

}  // namespace game
