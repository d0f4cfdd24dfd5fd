#include "engine/GameObject.h"

#include "engine/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {
  transform_.gameObject_ = this;
}

GameObject::~GameObject() {
  // Components go before the transform they may still read in their destructors.
  components_.clear();
}

Engine& GameObject::engine() const {
  return world_.engine();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_.OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, Cloner clone) {
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back({std::move(c), clone});
  triggerHandlers_.push_back(&ref);
  world_.OnComponentAttached(ref);
}

}  // namespace engine
