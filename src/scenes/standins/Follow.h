#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"

namespace scenes {

// Keeps its object at the first shown target, raised by `offset` (the guidance arrow over the
// wolf, the radar's centre).
class Follow final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> targets;
  engine::Vector3 offset{};

  // The first target whose object is shown, or null.
  [[nodiscard]] engine::Transform* current() const;

 protected:
  void LateUpdate(float deltaTime) override;
};

// The follow camera rig: behind the first shown target, along the follow camera's default angle.
class CameraRig final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Transform>> targets;
  float distance = 6;
  float height = 3;

 protected:
  void LateUpdate(float deltaTime) override;
};

// Moves an animal the scene steers back and forth between two places.
class Patrol final : public engine::Component {
 public:
  engine::Vector3 from{}, to{};

 protected:
  void Update(float deltaTime) override;

 private:
  bool outward_ = true;
};

}  // namespace scenes
