#include "engine/World.h"

#include <algorithm>
#include <exception>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace engine {

World::World(Engine& engine) : engine_(engine) {}

World::~World() {
  DestroyAll();
}

template <class F>
void World::Call(Component& c, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine_.log().Error(std::string(hook) + " of a component on '" + c.gameObject().name() +
                        "' failed: " + e.what());
  } catch (...) {
    engine_.log().Error(std::string(hook) + " of a component on '" + c.gameObject().name() + "' failed");
  }
}

template <class F>
void World::RunPass(RunList& list, unsigned char hookBit, const char* hook, F&& f) {
  list.Run(nextOrder_, [&](Component& c) {
    Call(c, hook, [&] { f(c); });
    if (!(c.perFrame_ & hookBit)) Relist(c);  // it keeps the empty default
  });
}

void World::Relist(Component& c) {
  const bool called = c.live_ && c.started_ && !c.dead_;
  auto place = [&](RunList& list, unsigned char hookBit) {
    const bool want = called && (c.perFrame_ & hookBit);
    if (want == static_cast<bool>(c.listed_ & hookBit)) return;
    c.listed_ ^= hookBit;
    if (want)
      list.Insert(c.order_, &c);
    else
      list.Remove(c.order_);
  };
  place(fixedUpdates_, Component::kFixedUpdate);
  place(updates_, Component::kUpdate);
  place(lateUpdates_, Component::kLateUpdate);
}

GameObject& World::CreateGameObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

void World::OnComponentAttached(Component& c) {
  c.order_ = nextOrder_++;
  behaviours_.push_back(&c);
  Refresh(c);
}

void World::Refresh(Component& c) {
  if (batchDepth_ > 0) {
    if (!c.refreshQueued_) {
      c.refreshQueued_ = true;
      refreshQueue_.push_back(&c);
    }
    return;
  }
  GameObject& o = c.gameObject();
  if (o.activeInHierarchy() && !c.awoken_ && !c.dead_) {
    c.awoken_ = true;
    Call(c, "Awake", [&] { c.Awake(); });
  }
  bool want = o.activeInHierarchy() && c.enabled_ && !c.dead_;
  if (want && !c.live_) {
    c.live_ = true;
    Relist(c);
    Call(c, "OnEnable", [&] { c.OnEnable(); });
    if (!c.started_) pendingStart_.push_back(&c);
  } else if (!want && c.live_) {
    c.live_ = false;
    Relist(c);
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void World::EndBatch() {
  if (--batchDepth_ > 0) return;
  for (std::size_t i = 0; i < refreshQueue_.size(); ++i) {
    Component* c = refreshQueue_[i];
    c->refreshQueued_ = false;
    Refresh(*c);
  }
  refreshQueue_.clear();
}

void World::UpdateActiveInHierarchy(GameObject& o) {
  Transform* parent = o.transform().parent();
  bool now = o.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
  if (now != o.activeInHierarchy_) {
    o.activeInHierarchy_ = now;
    if (!now)
      for (auto& slot : o.components_) engine_.scheduler().StopAll(slot.component.get());
    for (std::size_t i = 0; i < o.components_.size(); ++i) Refresh(*o.components_[i].component);
  }
  for (std::size_t i = 0; i < o.transform().childCount(); ++i)
    UpdateActiveInHierarchy(o.transform().GetChild(i).gameObject());
}

void World::OnActiveChanged(GameObject& o) {
  UpdateActiveInHierarchy(o);
}
void World::OnHierarchyChanged(GameObject& o) {
  UpdateActiveInHierarchy(o);
}

GameObject& World::CloneTree(const GameObject& src, Transform* parent) {
  GameObject& o = CreateGameObject(src.name(), parent);
  o.SetTag(src.tag());
  o.activeSelf_ = src.activeSelf_;
  o.transform().SetLocalPosition(src.transform().localPosition());
  o.transform().SetLocalRotation(src.transform().localRotation());
  o.transform().SetLocalScale(src.transform().localScale());
  UpdateActiveInHierarchy(o);
  for (const auto& slot : src.components_) {
    if (slot.component->dead_) continue;
    if (!slot.clone) {
      engine_.log().Warning("Instantiate: a component of '" + src.name() +
                            "' cannot be copied and was left out");
      continue;
    }
    o.Attach(slot.clone(*slot.component), slot.clone);
  }
  for (std::size_t i = 0; i < src.transform().childCount(); ++i)
    CloneTree(src.transform().GetChild(i).gameObject(), &o.transform());
  return o;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
  Batch batch(*this);
  GameObject& o = CloneTree(original, parent);
  o.SetName(original.name() + "(Clone)");
  return o;
}

GameObject& World::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  Batch batch(*this);
  GameObject& o = CloneTree(original, parent);
  o.SetName(original.name() + "(Clone)");
  o.transform().SetPosition(position);
  o.transform().SetRotation(rotation);
  return o;
}

void World::Destroy(GameObject& object, double delay) {
  if (object.destroying_) return;
  if (delay > 0) {
    delayed_.push_back({&object, nullptr, engine_.time().time() + delay});
    return;
  }
  object.destroying_ = true;
  destroyQueue_.push_back(&object);
}

void World::Destroy(Component& component, double delay) {
  if (component.destroying_ || &component == &component.gameObject().transform()) return;
  if (delay > 0) {
    delayed_.push_back({nullptr, &component, engine_.time().time() + delay});
    return;
  }
  component.destroying_ = true;
  componentDestroyQueue_.push_back(&component);
}

void World::DontDestroyOnLoad(GameObject& object) {
  Transform* root = &object.transform();
  while (root->parent()) root = root->parent();
  root->gameObject().persistent_ = true;
}

GameObject* World::Find(std::string_view name, bool includeInactive) const {
  for (const auto& o : objects_)
    if (o->name() == name && (includeInactive || o->activeInHierarchy())) return o.get();
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_)
    if (o->CompareTag(tag) && o->activeInHierarchy()) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o->CompareTag(tag) && o->activeInHierarchy()) out.push_back(o.get());
  return out;
}

void World::RunPendingStarts() {
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (c->started_ || !c->live_ || c->dead_) continue;
    c->started_ = true;
    Relist(*c);
    Call(*c, "Start", [&] { c->Start(); });
  }
  // Components enabled again later come back through Refresh.
  std::erase_if(pendingStart_, [](Component* c) { return c->started_ || c->live_; });
}

void World::FixedUpdate(float dt) {
  RunPass(fixedUpdates_, Component::kFixedUpdate, "FixedUpdate", [dt](Component& c) { c.FixedUpdate(dt); });
}
void World::Update(float dt) {
  RunPass(updates_, Component::kUpdate, "Update", [dt](Component& c) { c.Update(dt); });
}
void World::LateUpdate(float dt) {
  RunPass(lateUpdates_, Component::kLateUpdate, "LateUpdate", [dt](Component& c) { c.LateUpdate(dt); });
}

void World::DispatchFocus(bool hasFocus) {
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->live_ && !c->dead_) Call(*c, "OnApplicationFocus", [&] { c->OnApplicationFocus(hasFocus); });
  }
}

void World::DispatchPause(bool paused) {
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->live_ && !c->dead_) Call(*c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  }
}

void World::DispatchQuit() {
  for (std::size_t i = 0, n = behaviours_.size(); i < n; ++i) {
    Component* c = behaviours_[i];
    if (c->live_ && !c->dead_) Call(*c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  }
}

void World::DispatchTrigger(GameObject& object, TriggerPhase phase, Collider& other) {
  const unsigned char hook = phase == TriggerPhase::Enter  ? Component::kTriggerEnter
                             : phase == TriggerPhase::Stay ? Component::kTriggerStay
                                                           : Component::kTriggerExit;
  bool dropped = false;
  ++triggerDepth_;
  // By index: a component added to the object by a handler gets this message too.
  for (std::size_t i = 0; i < object.triggerHandlers_.size(); ++i) {
    Component& c = *object.triggerHandlers_[i];
    if (!c.live_ || c.dead_ || !(c.triggers_ & hook)) continue;
    switch (phase) {
      case TriggerPhase::Enter:
        Call(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
        break;
      case TriggerPhase::Stay:
        Call(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); });
        break;
      case TriggerPhase::Exit:
        Call(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
        break;
    }
    dropped = dropped || !c.triggers_;
  }
  if (--triggerDepth_ == 0 && dropped)
    std::erase_if(object.triggerHandlers_, [](const Component* c) { return !c->triggers_; });
}

void World::TearDown(Component& c) {
  if (c.dead_) return;
  c.dead_ = true;
  anyDead_ = true;
  Relist(c);
  if (c.live_) {
    c.live_ = false;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
  if (c.awoken_) Call(c, "OnDestroy", [&] { c.OnDestroy(); });
  engine_.scheduler().StopAll(&c);
  engine_.scheduler().CancelInvoke(&c, nullptr);
}

void World::DestroyNow(GameObject& o) {
  for (std::size_t i = 0; i < o.transform().childCount(); ++i)
    DestroyNow(o.transform().GetChild(i).gameObject());
  o.destroying_ = true;
  for (std::size_t i = 0; i < o.components_.size(); ++i) TearDown(*o.components_[i].component);
  TearDown(o.transform());
}

void World::FlushDestroyed() {
  double now = engine_.time().time();
  for (std::size_t i = 0; i < delayed_.size(); ++i) {
    if (delayed_[i].due > now + 1e-7) continue;
    if (GameObject* o = delayed_[i].object.get()) Destroy(*o);
    if (Component* c = delayed_[i].component.get()) Destroy(*c);
    delayed_[i].due = -1;
  }
  std::erase_if(delayed_, [](const Delayed& d) { return d.due < 0; });
  // OnDestroy may destroy more: walk the queues by index until they stay empty.
  for (std::size_t i = 0; i < componentDestroyQueue_.size(); ++i) TearDown(*componentDestroyQueue_[i]);
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) DestroyNow(*destroyQueue_[i]);
  componentDestroyQueue_.clear();
  destroyQueue_.clear();
  if (anyDead_) FreeDead();
}

void World::FreeDead() {
  engine_.scheduler().Collect();
  auto dead = [](Component* c) { return c->dead_; };
  std::erase_if(behaviours_, dead);
  std::erase_if(pendingStart_, dead);
  std::erase_if(refreshQueue_, dead);
  for (auto& o : objects_) {
    std::erase_if(o->triggerHandlers_, dead);  // before the components it points at go
    std::erase_if(o->components_, [](const GameObject::Slot& s) { return s.component->dead_; });
  }
  // Each transform unlinks itself from whichever of its relatives are still alive when it goes.
  auto keep = std::stable_partition(objects_.begin(), objects_.end(),
                                    [](const auto& o) { return !o->transform().dead_; });
  std::vector<std::unique_ptr<GameObject>> doomed(std::make_move_iterator(keep),
                                                  std::make_move_iterator(objects_.end()));
  objects_.erase(keep, objects_.end());
  doomed.clear();
  anyDead_ = false;
}

void World::UnloadSceneObjects() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    if (!o.transform().parent() && !o.persistent_) DestroyNow(o);
  }
  if (anyDead_) FreeDead();
}

void World::DestroyAll() {
  for (std::size_t i = 0; i < objects_.size(); ++i)
    if (!objects_[i]->transform().parent()) DestroyNow(*objects_[i]);
  if (anyDead_) FreeDead();
  objects_.clear();
}

}  // namespace engine
