#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Footprint.h"
#include "engine/PathPlanner.h"
#include "engine/Vector3.h"
#include "engine/World.h"

namespace engine {

class CharacterController;
class Collider;

// Trigger overlaps, computed after each fixed step and reported to both sides as enter / stay /
// exit. A collider that is disabled or destroyed leaves its overlaps without an exit call.
//
// Solid colliders are kept apart, as outlines on the ground: bodies on the ground move, plan their
// ways and test their lines of passage against them. Solids are static: an outline is taken when
// its solid comes (enabled, shown) or changes its size, not when its object moves.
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

  // The solids that stand now.
  [[nodiscard]] std::span<const Footprint> solids();
  // Changes whenever a solid comes, goes or changes its size.
  [[nodiscard]] std::uint64_t solidsVersion();
  // Where a round body of `radius` on the ground ends when it moves by `motion`: it stops at the
  // solids it meets and slides along them, in steps short enough that it never passes through one.
  // Its height is left as the motion makes it.
  [[nodiscard]] Vector3 Slide(Vector3 from, Vector3 motion, float radius);
  // The nearest place to `at` where a body of `radius` is clear of every solid.
  [[nodiscard]] Vector3 KeepOut(Vector3 at, float radius);
  // Whether a body of `radius` can go straight from one place to the other.
  [[nodiscard]] bool Clear(Vector3 from, Vector3 to, float radius);
  // A way round the solids (see PathPlanner::Plan); false when none reaches `to`.
  bool FindPath(Vector3 from, Vector3 to, float radius, std::vector<Vector3>& corners);
  // A solid's size or centre changed.
  void SolidChanged();
  // Character controllers whose objects are held out of the solids at each step.
  void AddWalker(CharacterController& c) { walkers_.push_back(&c); }
  void RemoveWalker(CharacterController& c);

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
  static Footprint FootprintOf(const Shape& s);
  void RefreshSolids();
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
  std::vector<Shape> shapes_;  // of `colliders_`, in the same order, kept while their chains stand still
  // Bounding spheres of `shapes_` side by side, so the broad phase runs over packed floats.
  std::vector<float> boundX_, boundY_, boundZ_, boundR_;
  std::vector<unsigned char> near_;
  std::vector<std::uint32_t> bodies_;
  std::uint64_t nextId_ = 1;

  std::vector<Collider*> solidColliders_;
  std::vector<Footprint> footprints_;  // of `solidColliders_`, in the same order
  std::uint64_t solidsVersion_ = 0;
  bool solidsDirty_ = false;
  PathPlanner planner_;
  std::vector<CharacterController*> walkers_;
};

}  // namespace engine
