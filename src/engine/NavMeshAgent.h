#pragma once

#include <limits>

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

// A path-finding agent on an open, flat world: the path is the straight line to the destination,
// computed on the agent's next frame (`pathPending` until then). Each frame the agent moves its
// object towards the destination at `speed` and turns it to face the way it goes, stopping
// `stoppingDistance` short.
class NavMeshAgent final : public Component {
 public:
  bool SetDestination(Vector3 target);
  [[nodiscard]] Vector3 destination() const { return destination_; }
  [[nodiscard]] bool hasPath() const { return hasPath_; }
  [[nodiscard]] bool pathPending() const { return pathPending_; }
  // Distance left along the path; infinity while the path is pending or when there is none.
  [[nodiscard]] float remainingDistance() const;
  [[nodiscard]] Vector3 velocity() const { return velocity_; }
  [[nodiscard]] float speed() const { return speed_; }
  void SetSpeed(float s) { speed_ = s; }
  [[nodiscard]] float stoppingDistance() const { return stoppingDistance_; }
  void SetStoppingDistance(float d) { stoppingDistance_ = d; }
  [[nodiscard]] bool isStopped() const { return isStopped_; }
  void SetIsStopped(bool s) { isStopped_ = s; }
  [[nodiscard]] bool updateRotation() const { return updateRotation_; }
  void SetUpdateRotation(bool u) { updateRotation_ = u; }
  void ResetPath();
  void Warp(Vector3 position);

 protected:
  void Update(float deltaTime) override;
  void OnDisable() override { velocity_ = {}; }

 private:
  Vector3 destination_{};
  Vector3 velocity_{};
  float speed_ = 3.5f;
  float stoppingDistance_ = 0;
  bool hasPath_ = false;
  bool pathPending_ = false;
  bool isStopped_ = false;
  bool updateRotation_ = true;
};

}  // namespace engine
