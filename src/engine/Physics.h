#pragma once

#include <cstdint>
#include <vector>

#include "engine/Vector3.h"
#include "engine/World.h"

namespace engine {

class Collider;

// Trigger overlaps, computed after each fixed step and reported to both sides as enter / stay /
// exit. A collider that is disabled or destroyed leaves its overlaps without an exit call.
class Physics {
 public:
  explicit Physics(World& world);

  void Register(Collider& c);
  void Unregister(Collider& c);
  // Re-reads which Rigidbody each collider belongs to, after a Rigidbody comes or goes.
  void RefreshBodies();
  void Step();

  [[nodiscard]] static bool Overlap(const Collider& a, const Collider& b);
  [[nodiscard]] std::size_t contactCount() const { return contacts_.size(); }

 private:
  // Ordered by registration, so that reports come in the same order on every run.
  struct Contact {
    std::uint64_t idA, idB;
    Collider* a;
    Collider* b;
    bool operator<(const Contact& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool operator==(const Contact& o) const { return idA == o.idA && idB == o.idB; }
  };
  // A collider's volume in world space, with a bounding sphere for a cheap first test.
  struct Shape {
    Collider* collider = nullptr;
    const void* body = nullptr;
    const void* object = nullptr;
    bool isTrigger = false;
    Vector3 center;
    float bound = 0;
    float radius = 0;
    Vector3 axis[3];
    Vector3 half;
    bool isBox = false;
  };
  static Shape ShapeOf(Collider& c);
  void ComputeShapes();
  void FindContacts();
  void Pair(const Shape& a, const Shape& b);
  void DiffAndReport();
  static bool Overlap(const Shape& a, const Shape& b);
  struct Event {
    Contact contact;
    World::TriggerPhase phase;
  };
  static Contact Ordered(Collider* a, Collider* b);
  void Report(Collider& self, Collider& other, World::TriggerPhase phase);

  World& world_;
  std::vector<Collider*> colliders_;
  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> next_;
  std::vector<Event> events_;
  std::vector<Shape> shapes_;
  // Bounding spheres of `shapes_` side by side, so the broad phase runs over packed floats.
  std::vector<float> boundX_, boundY_, boundZ_, boundR_;
  std::vector<unsigned char> near_;
  std::vector<std::uint32_t> bodies_;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
