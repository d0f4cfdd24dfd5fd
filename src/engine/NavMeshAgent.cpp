#include "engine/NavMeshAgent.h"

#include "engine/Transform.h"

namespace engine {

bool NavMeshAgent::SetDestination(Vector3 target) {
  destination_ = target;
  hasPath_ = true;
  pathPending_ = true;
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (pathPending_ || !hasPath_) return std::numeric_limits<float>::infinity();
  return Vector3::Distance(transform().position(), destination_);
}

void NavMeshAgent::ResetPath() {
  hasPath_ = false;
  pathPending_ = false;
  velocity_ = {};
}

void NavMeshAgent::Warp(Vector3 position) {
  transform().SetPosition(position);
  ResetPath();
}

void NavMeshAgent::Update(float deltaTime) {
  velocity_ = {};
  if (!hasPath_) return;
  if (pathPending_) {  // the path is ready from this frame on; movement starts next frame
    pathPending_ = false;
    return;
  }
  if (isStopped_ || deltaTime <= 0) return;
  Vector3 here = transform().position();
  Vector3 toGoal = destination_ - here;
  float left = toGoal.magnitude() - stoppingDistance_;
  if (left <= 0) return;
  float step = speed_ * deltaTime;
  if (step > left) step = left;
  Vector3 dir = toGoal / toGoal.magnitude();
  transform().SetPosition(here + dir * step);
  velocity_ = dir * (step / deltaTime);
  Vector3 flat{dir.x, 0, dir.z};
  if (updateRotation_ && flat.sqrMagnitude() > 1e-8f) transform().SetRotation(Quaternion::LookRotation(flat));
}

}  // namespace engine
