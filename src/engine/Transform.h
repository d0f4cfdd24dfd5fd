#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace engine {

// Position, rotation and scale of a game object relative to its parent, and the hierarchy.
// World values are derived from the parent chain, again whenever the chain has changed.
class Transform final : public Component {
 public:
  Transform() = default;
  Transform(const Transform&) = delete;
  ~Transform() override;

  [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
  }
  [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    Touch();
  }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    Touch();
  }
  [[nodiscard]] Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
  }

  [[nodiscard]] Vector3 position() const { return parent_ ? Pose().position : localPosition_; }
  void SetPosition(Vector3 p);
  [[nodiscard]] Quaternion rotation() const { return parent_ ? Pose().rotation : localRotation_; }
  void SetRotation(Quaternion q);
  [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
  [[nodiscard]] Vector3 lossyScale() const { return parent_ ? Pose().scale : localScale_; }

  [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
  [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
  [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }

  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
  [[nodiscard]] Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
  // Turns the object so that its forward points at `target`.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
    LookAt(target.position(), worldUp);
  }

  [[nodiscard]] Transform* parent() const { return parent_; }
  // Re-parents (null: to the root). With `worldPositionStays` the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  [[nodiscard]] std::size_t childCount() const { return children_.size(); }
  [[nodiscard]] Transform& GetChild(std::size_t i) const { return *children_[i]; }
  // Finds a direct child by name.
  [[nodiscard]] Transform* Find(std::string_view name) const;
  [[nodiscard]] bool IsChildOf(const Transform& other) const;

  // Grows whenever this transform or one above it changes its local values or its parent, so a
  // value derived from the world pose stays good while this reads the same.
  [[nodiscard]] std::uint64_t chainVersion() const {
    std::uint64_t v = version_;
    for (const Transform* t = parent_; t; t = t->parent_) v = v > t->version_ ? v : t->version_;
    return v;
  }

 private:
  // Stamps a change with the world's next transform version.
  void Touch();
  // The world values of a transform with a parent, derived from the parent chain when it changed.
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  [[nodiscard]] const WorldPose& Pose() const;

  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint64_t version_ = 0;
  mutable WorldPose pose_{};
  mutable std::uint64_t poseVersion_ = ~std::uint64_t{0};  // the chain version `pose_` was derived at
};

}  // namespace engine
