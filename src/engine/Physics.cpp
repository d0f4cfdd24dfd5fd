#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/CharacterController.h"
#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

namespace {

struct Sphere {
  Vector3 center;
  float radius;
};

struct Box {
  Vector3 center;
  Vector3 axis[3];
  Vector3 half;
};

float MaxAbs(Vector3 v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}
Vector3 Abs(Vector3 v) {
  return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float Axis(Vector3 v, int i) {
  return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

bool BoxSphere(const Box& b, const Sphere& s) {
  Vector3 d = s.center - b.center;
  float dist2 = 0;
  for (int i = 0; i < 3; ++i) {
    float p = Vector3::Dot(d, b.axis[i]);
    float h = Axis(b.half, i);
    float excess = std::fabs(p) - h;
    if (excess > 0) dist2 += excess * excess;
  }
  return dist2 <= s.radius * s.radius;
}

// Separating-axis test of two oriented boxes: 3 + 3 face axes and 9 edge cross products.
bool BoxBox(const Box& a, const Box& b) {
  float r[3][3], absR[3][3];
  constexpr float kEps = 1e-6f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Vector3::Dot(a.axis[i], b.axis[j]);
      absR[i][j] = std::fabs(r[i][j]) + kEps;
    }
  Vector3 d = b.center - a.center;
  float t[3] = {Vector3::Dot(d, a.axis[0]), Vector3::Dot(d, a.axis[1]), Vector3::Dot(d, a.axis[2])};
  float ha[3] = {a.half.x, a.half.y, a.half.z};
  float hb[3] = {b.half.x, b.half.y, b.half.z};
  for (int i = 0; i < 3; ++i) {
    float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::fabs(t[i]) > ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (std::fabs(tj) > ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

Physics::Physics(World& world) : world_(world) {}

Physics::Contact Physics::Ordered(Collider* a, Collider* b) {
  return a->physicsId_ < b->physicsId_ ? Contact{a->physicsId_, b->physicsId_, a, b}
                                       : Contact{b->physicsId_, a->physicsId_, b, a};
}

Physics::Shape Physics::ShapeOf(Collider& c) {
  const Transform& t = c.gameObject().transform();
  Vector3 position = t.position();
  Quaternion rotation = t.rotation();
  Vector3 scale = t.lossyScale();
  Shape s;
  s.collider = &c;
  s.body = c.body_;
  s.object = &c.gameObject();
  s.isTrigger = c.isTrigger_;
  Vector3 offset = Vector3::Scale(scale, c.center());
  s.center = offset == Vector3::zero() ? position : position + rotation * offset;
  if (c.shape() == Collider::Shape::Sphere) {
    s.radius = s.bound = static_cast<const SphereCollider&>(c).radius() * MaxAbs(scale);
  } else {
    s.isBox = true;
    const bool turned = !(rotation == Quaternion::identity());
    s.axis[0] = turned ? rotation * Vector3::right() : Vector3::right();
    s.axis[1] = turned ? rotation * Vector3::up() : Vector3::up();
    s.axis[2] = turned ? rotation * Vector3::forward() : Vector3::forward();
    s.half = Vector3::Scale(static_cast<const BoxCollider&>(c).size(), Abs(scale)) * 0.5f;
    s.bound = s.half.magnitude();
  }
  return s;
}

bool Physics::Overlap(const Shape& a, const Shape& b) {
  float reach = a.bound + b.bound;
  if ((a.center - b.center).sqrMagnitude() > reach * reach) return false;  // bounding spheres apart
  auto box = [](const Shape& s) { return Box{s.center, {s.axis[0], s.axis[1], s.axis[2]}, s.half}; };
  auto sphere = [](const Shape& s) { return Sphere{s.center, s.radius}; };
  if (!a.isBox && !b.isBox) return true;  // the bounding test was exact
  if (a.isBox && b.isBox) return BoxBox(box(a), box(b));
  return a.isBox ? BoxSphere(box(a), sphere(b)) : BoxSphere(box(b), sphere(a));
}

bool Physics::Overlap(const Collider& a, const Collider& b) {
  return Overlap(ShapeOf(const_cast<Collider&>(a)), ShapeOf(const_cast<Collider&>(b)));
}

void Physics::Register(Collider& c) {
  if (c.registered_) return;
  c.registered_ = true;
  if (c.isSolid_) {
    solidColliders_.push_back(&c);
    solidsDirty_ = true;
    return;
  }
  c.physicsId_ = nextId_++;
  c.body_ = c.gameObject().GetComponentInParent<Rigidbody>();
  if (c.body_ && !c.body_->isActiveAndEnabled()) c.body_ = nullptr;
  c.shapeVersion_ = Collider::kStale;
  colliders_.push_back(&c);
}

void Physics::Unregister(Collider& c) {
  if (!c.registered_) return;
  c.registered_ = false;
  if (c.isSolid_) {
    std::erase(solidColliders_, &c);
    solidsDirty_ = true;
    return;
  }
  const auto at = std::find(colliders_.begin(), colliders_.end(), &c) - colliders_.begin();
  colliders_.erase(colliders_.begin() + at);
  if (static_cast<std::size_t>(at) < shapes_.size()) shapes_.erase(shapes_.begin() + at);
  std::erase_if(contacts_, [&](const Contact& k) { return k.a == &c || k.b == &c; });
}

void Physics::RefreshBodies() {
  for (Collider* c : colliders_) {
    c->body_ = c->gameObject().GetComponentInParent<Rigidbody>();
    if (c->body_ && !c->body_->isActiveAndEnabled()) c->body_ = nullptr;
  }
}

void Physics::Step() {
  for (std::size_t i = 0; i < walkers_.size(); ++i) walkers_[i]->KeepOut();
  ComputeShapes();
  FindContacts();
  DiffAndReport();
}

void Physics::ComputeShapes() {
  const std::size_t n = colliders_.size();
  shapes_.resize(n);
  boundX_.resize(n);
  boundY_.resize(n);
  boundZ_.resize(n);
  boundR_.resize(n);
  near_.assign((n + 7) / 8 * 8, 0);  // whole words for the scan, the tail left at zero
  bodies_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    Collider& c = *colliders_[i];
    const std::uint64_t version = c.gameObject().transform().chainVersion();
    if (c.shapeVersion_ != version) {
      shapes_[i] = ShapeOf(c);
      c.shapeVersion_ = version;
    }
    Shape& s = shapes_[i];
    s.body = c.body_;
    s.isTrigger = c.isTrigger_;
    boundX_[i] = s.center.x;
    boundY_[i] = s.center.y;
    boundZ_[i] = s.center.z;
    boundR_[i] = s.bound;
    if (s.body) bodies_.push_back(static_cast<std::uint32_t>(i));
  }
}

// Only colliders on a body can start a contact, so each body's bounding sphere is tested against
// every collider in one packed pass, and the exact test runs on the few that come near.
void Physics::FindContacts() {
  next_.clear();
  const std::size_t n = shapes_.size();
  const float* __restrict xs = boundX_.data();
  const float* __restrict ys = boundY_.data();
  const float* __restrict zs = boundZ_.data();
  const float* __restrict rs = boundR_.data();
  unsigned char* __restrict near = near_.data();
  for (std::uint32_t i : bodies_) {
    const float x = xs[i], y = ys[i], z = zs[i], r = rs[i];
    for (std::size_t j = 0; j < n; ++j) {
      const float dx = xs[j] - x, dy = ys[j] - y, dz = zs[j] - z, reach = rs[j] + r;
      near[j] = dx * dx + dy * dy + dz * dz <= reach * reach;
    }
    // Most colliders are far: skip them eight flags at a time.
    for (std::size_t w = 0; w < n; w += 8) {
      std::uint64_t flags;
      std::memcpy(&flags, near + w, sizeof flags);
      if (!flags) continue;
      for (std::size_t j = w; j < w + 8 && j < n; ++j)
        if (near[j] && !(shapes_[j].body && j < i)) Pair(shapes_[i], shapes_[j]);  // two bodies: once
    }
  }
  std::sort(next_.begin(), next_.end());
}

void Physics::Pair(const Shape& a, const Shape& b) {
  if (b.body == a.body || (!a.isTrigger && !b.isTrigger) || a.object == b.object) return;
  if (Overlap(a, b)) next_.push_back(Ordered(a.collider, b.collider));
}

void Physics::DiffAndReport() {
  events_.clear();
  auto old = contacts_.begin();
  auto now = next_.begin();
  while (old != contacts_.end() || now != next_.end()) {
    if (now == next_.end() || (old != contacts_.end() && *old < *now)) {
      events_.push_back({*old++, World::TriggerPhase::Exit});
    } else if (old == contacts_.end() || *now < *old) {
      events_.push_back({*now++, World::TriggerPhase::Enter});
    } else {
      events_.push_back({*now++, World::TriggerPhase::Stay});
      ++old;
    }
  }
  contacts_.swap(next_);
  // Callbacks may disable colliders; those drop out of the rest of this step's reports.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const Event e = events_[i];
    if (!e.contact.a->registered_ || !e.contact.b->registered_) continue;
    Report(*e.contact.a, *e.contact.b, e.phase);
    if (!e.contact.a->registered_ || !e.contact.b->registered_) continue;
    Report(*e.contact.b, *e.contact.a, e.phase);
  }
}

void Physics::Report(Collider& self, Collider& other, World::TriggerPhase phase) {
  GameObject& own = self.gameObject();
  world_.DispatchTrigger(own, phase, other);
  if (self.body_ && &self.body_->gameObject() != &own && self.registered_ && other.registered_)
    world_.DispatchTrigger(self.body_->gameObject(), phase, other);
}

Footprint Physics::FootprintOf(const Shape& s) {
  if (!s.isBox) return Footprint::Circle(s.center.x, s.center.z, s.radius);
  Vector3 u = s.axis[0];
  if (u.x * u.x + u.z * u.z < 1e-6f) u = {s.axis[2].z, 0, -s.axis[2].x};  // first axis upright
  return Footprint::Box(s.center.x, s.center.z, u.x, u.z, s.half.x, s.half.z);
}

void Physics::RefreshSolids() {
  bool changed = footprints_.size() != solidColliders_.size();
  footprints_.resize(solidColliders_.size());
  for (std::size_t i = 0; i < solidColliders_.size(); ++i) {
    Footprint f = FootprintOf(ShapeOf(*solidColliders_[i]));
    if (f == footprints_[i]) continue;
    footprints_[i] = f;
    changed = true;
  }
  if (changed) ++solidsVersion_;
  solidsDirty_ = false;
}

std::span<const Footprint> Physics::solids() {
  if (solidsDirty_) RefreshSolids();
  return footprints_;
}

std::uint64_t Physics::solidsVersion() {
  if (solidsDirty_) RefreshSolids();
  return solidsVersion_;
}

Vector3 Physics::Slide(Vector3 from, Vector3 motion, float radius) {
  const Vector3 to = from + motion;
  std::span<const Footprint> standing = solids();
  if (PathPlanner::Clear(standing, from.x, from.z, to.x, to.z, radius)) return to;
  // Short steps, each followed by moving out of what it went into: what is left of a step is the
  // part along the solid's side.
  const float stepLength = std::max(radius * 0.5f, 0.05f);
  const float length = std::sqrt(motion.x * motion.x + motion.z * motion.z);
  const int steps = std::max(1, static_cast<int>(std::ceil(length / stepLength)));
  const float dx = motion.x / static_cast<float>(steps), dz = motion.z / static_cast<float>(steps);
  float x = from.x, z = from.z;
  for (int i = 0; i < steps; ++i) {
    x += dx;
    z += dz;
    PathPlanner::KeepOut(standing, x, z, radius);
  }
  return {x, to.y, z};
}

Vector3 Physics::KeepOut(Vector3 at, float radius) {
  PathPlanner::KeepOut(solids(), at.x, at.z, radius);
  return at;
}

bool Physics::Clear(Vector3 from, Vector3 to, float radius) {
  return PathPlanner::Clear(solids(), from.x, from.z, to.x, to.z, radius);
}

bool Physics::FindPath(Vector3 from, Vector3 to, float radius, std::vector<Vector3>& corners) {
  return planner_.Plan(solids(), from, to, radius, corners);
}

void Physics::RemoveWalker(CharacterController& c) {
  std::erase(walkers_, &c);
}

void Physics::SolidChanged() {
  solidsDirty_ = true;
}

void Collider::ShapeChanged() {
  shapeVersion_ = kStale;
  if (isSolid_ && registered_) engine().physics().SolidChanged();
}

void Collider::SetIsSolid(bool solid) {
  if (solid == isSolid_) return;
  const bool wasRegistered = registered_;
  if (wasRegistered) engine().physics().Unregister(*this);
  isSolid_ = solid;
  if (wasRegistered) engine().physics().Register(*this);
}

void Collider::OnEnable() {
  engine().physics().Register(*this);
}
void Collider::OnDisable() {
  engine().physics().Unregister(*this);
}
void Rigidbody::OnEnable() {
  engine().physics().RefreshBodies();
}
void Rigidbody::OnDisable() {
  engine().physics().RefreshBodies();
}

}  // namespace engine
