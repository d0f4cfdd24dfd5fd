#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {

Transform::~Transform() {
  if (parent_) std::erase(parent_->children_, this);
  for (Transform* c : children_) {
    c->parent_ = nullptr;
    c->Touch();
  }
}

void Transform::Touch() {
  version_ = gameObject().world().NextTransformVersion();
}

const Transform::WorldPose& Transform::Pose() const {
  const std::uint64_t version = chainVersion();
  if (version != poseVersion_) {
    pose_.position = parent_->TransformPoint(localPosition_);
    pose_.rotation = parent_->rotation() * localRotation_;
    pose_.scale = Vector3::Scale(parent_->lossyScale(), localScale_);
    poseVersion_ = version;
  }
  return pose_;
}

void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}

void Transform::SetRotation(Quaternion q) {
  localRotation_ = (parent_ ? parent_->rotation().inverse() * q : q).normalized();
  Touch();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  return position() + rotation() * Vector3::Scale(lossyScale(), local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  Vector3 local = rotation().inverse() * (world - position());
  Vector3 s = lossyScale();
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  Vector3 dir = target - position();
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  Vector3 p = position();
  Quaternion r = rotation();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  Touch();
  if (worldPositionStays) {
    SetPosition(p);
    SetRotation(r);
  }
  gameObject().world().OnHierarchyChanged(gameObject());
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_)
    if (c->gameObject().name() == name) return c;
  return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

}  // namespace engine
