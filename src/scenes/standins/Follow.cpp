#include "scenes/standins/Follow.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Mathf.h"
#include "game/camera/FollowCamera.h"
#include "scenes/standins/AnimalController.h"

namespace scenes {

namespace {
engine::Transform* FirstShown(const std::vector<engine::Ref<engine::Transform>>& targets) {
  for (const auto& t : targets)
    if (engine::Transform* target = t.get(); target && target->gameObject().activeInHierarchy())
      return target;
  return nullptr;
}
constexpr float kArrived = 0.5f;
}  // namespace

engine::Transform* Follow::current() const {
  return FirstShown(targets);
}

void Follow::LateUpdate(float /*deltaTime*/) {
  if (engine::Transform* target = current()) transform().SetPosition(target->position() + offset);
}

void CameraRig::LateUpdate(float /*deltaTime*/) {
  engine::Transform* target = FirstShown(targets);
  if (!target) return;
  float yaw = 0;
  if (auto* camera = gameObject().GetComponent<game::FollowCamera>()) yaw = camera->defaultAngle();
  float rad = yaw * engine::Mathf::Deg2Rad;
  engine::Vector3 back{-std::sin(rad) * distance, height, -std::cos(rad) * distance};
  transform().SetPosition(target->position() + back);
  transform().LookAt(target->position());
}

void Patrol::Update(float /*deltaTime*/) {
  auto* controller = gameObject().GetComponent<AnimalController>();
  if (!controller) return;
  engine::Vector3 goal = outward_ ? to : from;
  engine::Vector3 way = goal - transform().position();
  way.y = 0;
  if (way.magnitude() < kArrived) {
    outward_ = !outward_;
    return;
  }
  controller->SetInput(way.normalized());
}

}  // namespace scenes
