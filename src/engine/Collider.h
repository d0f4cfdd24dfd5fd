#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector3.h"

namespace engine {

class Rigidbody;

// A volume of an object for overlap tests. With `isTrigger` it is a trigger volume; without, a
// body. Overlaps are reported only when one side is a trigger and one side has a Rigidbody (on its
// object or a parent).
//
// A solid collider is a static obstacle instead (a wall, a rock, a closed gate): character
// controllers and navigation agents cannot pass it, while it is enabled and its object is shown. It
// takes no part in overlaps. Solids stand on the ground: their outline in the plane of x and z
// counts, for boxes turned about the vertical only. They are static: moving a solid's object takes
// effect when the solid is next enabled.
class Collider : public Component {
 public:
  enum class Shape { Sphere, Box };

  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool t) { isTrigger_ = t; }
  [[nodiscard]] bool isSolid() const { return isSolid_; }
  void SetIsSolid(bool solid);
  [[nodiscard]] Vector3 center() const { return center_; }
  void SetCenter(Vector3 c) {
    center_ = c;
    ShapeChanged();
  }
  [[nodiscard]] Shape shape() const { return shape_; }
  // The Rigidbody on this object or a parent, as of the last change of either.
  [[nodiscard]] Rigidbody* attachedRigidbody() const { return body_; }

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  void OnEnable() override;
  void OnDisable() override;
  void ShapeChanged();

 private:
  friend class Physics;
  Shape shape_;
  Rigidbody* body_ = nullptr;
  bool registered_ = false;
  // The transform chain version of the world shape that physics holds for this collider; kStale
  // when it holds none, or the collider's own size or centre changed since.
  static constexpr std::uint64_t kStale = ~std::uint64_t{0};
  std::uint64_t shapeVersion_ = kStale;
  std::uint64_t physicsId_ = 0;
  bool isTrigger_ = false;
  bool isSolid_ = false;
  Vector3 center_{};
};

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5f) : Collider(Shape::Sphere), radius_(radius) {}
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
  }

 private:
  float radius_;
};

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(Vector3 size = Vector3::one()) : Collider(Shape::Box), size_(size) {}
  [[nodiscard]] Vector3 size() const { return size_; }
  void SetSize(Vector3 s) {
    size_ = s;
    ShapeChanged();
  }

 private:
  Vector3 size_;
};

// Marks an object as a moving body for trigger overlaps; nothing is simulated.
class Rigidbody final : public Component {
 public:
  [[nodiscard]] bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool k) { isKinematic_ = k; }
  [[nodiscard]] Vector3 velocity() const { return velocity_; }
  void SetVelocity(Vector3 v) { velocity_ = v; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isKinematic_ = true;
  Vector3 velocity_{};
};

}  // namespace engine
