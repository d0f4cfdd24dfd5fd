#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Engine;
class World;

// A named, tagged object of the world with a transform and components. Created and destroyed only
// through the world (`World::CreateGameObject`, `Instantiate`, `Destroy`).
class GameObject final : public Object {
 public:
  using Cloner = std::unique_ptr<Component> (*)(const Component&);

  GameObject(World& world, std::string name);
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  [[nodiscard]] World& world() const { return world_; }
  [[nodiscard]] Engine& engine() const;
  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs OnEnable/OnDisable on this object and its children whose state changes;
  // deactivation stops their routines.
  void SetActive(bool active);
  // True from Destroy until the object is freed at the end of the frame.
  [[nodiscard]] bool destroying() const { return destroying_; }

  // Adds a component built from `args`. On an active object it gets Awake and OnEnable at once
  // (at the end of the batch inside a scene build or Instantiate).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), ClonerFor<T>());
    return ref;
  }

  template <class T>
  [[nodiscard]] T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& slot : components_)
        if (auto* c = dynamic_cast<T*>(slot.component.get()); c && !slot.component->destroying_) return c;
      return nullptr;
    }
  }
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] T* GetComponentInParent() const;

  [[nodiscard]] std::size_t componentCount() const { return components_.size(); }
  [[nodiscard]] Component& componentAt(std::size_t i) const { return *components_[i].component; }

 private:
  friend class World;
  struct Slot {
    std::unique_ptr<Component> component;
    Cloner clone;
  };

  template <class T>
  static Cloner ClonerFor() {
    if constexpr (std::is_copy_constructible_v<T>)
      return [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    else
      return nullptr;
  }
  void Attach(std::unique_ptr<Component> c, Cloner clone);

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool persistent_ = false;  // kept across scene loads
  Transform transform_;
  std::vector<Slot> components_;
  // The components that may handle trigger messages, in attach order: all of them until each has
  // shown that it keeps the empty defaults.
  std::vector<Component*> triggerHandlers_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* c = GetComponent<T>()) return c;
  for (std::size_t i = 0; i < transform_.childCount(); ++i)
    if (T* c = transform_.GetChild(i).gameObject().template GetComponentInChildren<T>(includeInactive))
      return c;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& slot : components_)
    if (auto* c = dynamic_cast<T*>(slot.component.get()); c && !slot.component->destroying_) out.push_back(c);
  for (std::size_t i = 0; i < transform_.childCount(); ++i)
    transform_.GetChild(i).gameObject().GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().template GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
