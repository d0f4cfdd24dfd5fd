#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scheduler.h"
#include "engine/World.h"

namespace engine {

Transform& Component::transform() const { return gameObject_->transform(); }

Engine& Component::engine() const { return gameObject_->engine(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  gameObject_->world().Refresh(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!gameObject_->activeInHierarchy() || dead_) {
    engine().log().Warning("Coroutine couldn't be started because the game object '" + gameObject_->name() +
                           "' is inactive!");
    return {};
  }
  return engine().scheduler().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { engine().scheduler().Stop(handle); }
void Component::StopAllCoroutines() { engine().scheduler().StopAll(this); }

void Component::Invoke(double delay, std::function<void()> fn, std::string key) {
  engine().scheduler().Invoke(this, std::move(key), delay, 0, std::move(fn));
}

void Component::InvokeRepeating(double delay, double repeat, std::function<void()> fn, std::string key) {
  engine().scheduler().Invoke(this, std::move(key), delay, repeat, std::move(fn));
}

void Component::CancelInvoke() { engine().scheduler().CancelInvoke(this, nullptr); }
void Component::CancelInvoke(const std::string& key) { engine().scheduler().CancelInvoke(this, &key); }
bool Component::IsInvoking() const { return engine().scheduler().IsInvoking(this, nullptr); }
bool Component::IsInvoking(const std::string& key) const { return engine().scheduler().IsInvoking(this, &key); }

void Component::Destroy(GameObject& object, double delay) const { object.world().Destroy(object, delay); }
void Component::Destroy(Component& component, double delay) const {
  component.gameObject().world().Destroy(component, delay);
}

GameObject& Component::Instantiate(const GameObject& original) const {
  return gameObject_->world().Instantiate(original);
}

GameObject& Component::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                   Transform* parent) const {
  return gameObject_->world().Instantiate(original, position, rotation, parent);
}

}  // namespace engine
