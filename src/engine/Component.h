#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/Quaternion.h"
#include "engine/Routine.h"
#include "engine/Vector3.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;
class World;

// Behaviour attached to a game object. The engine calls the hooks below on the main thread; an
// exception thrown from a hook is caught and logged by the engine and never reaches the caller.
class Component : public Object {
 public:
  Component() = default;
  // A copy (made by Instantiate) belongs to no object until the engine attaches it.
  Component(const Component& o) : Object(o), enabled_(o.enabled_) {}  // a copy starts unattached
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  [[nodiscard]] GameObject& gameObject() const { return *gameObject_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] Engine& engine() const;

  // The component's own switch; its hooks run only while it and its object are active.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool isActiveAndEnabled() const { return live_; }

  // Starts a routine owned by this component, running it at once up to its first wait. It stops
  // when the object is deactivated or destroyed. On an inactive object nothing starts.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  // Calls `fn` after `delay` seconds of scaled time (every `repeat` seconds after that when
  // `repeat` > 0). Timed calls go on while the object is inactive and end with the component.
  void Invoke(double delay, std::function<void()> fn, std::string key = {});
  void InvokeRepeating(double delay, double repeat, std::function<void()> fn, std::string key = {});
  void CancelInvoke();
  void CancelInvoke(const std::string& key);
  [[nodiscard]] bool IsInvoking() const;
  [[nodiscard]] bool IsInvoking(const std::string& key) const;

  // Destroys an object or component at the end of this frame, or `delay` seconds of game time later.
  void Destroy(GameObject& object, double delay = 0) const;
  void Destroy(Component& component, double delay = 0) const;
  GameObject& Instantiate(const GameObject& original) const;
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr) const;

 protected:
  /// Called once, when the object is first active: right after AddComponent on an active object,
  /// or when the object becomes active. Inside a scene build or Instantiate, every object and
  /// component of the batch exists and is configured by then.
  virtual void Awake() {}
  /// Called each time the component becomes active and enabled, right after Awake the first time.
  virtual void OnEnable() {}
  /// Called once before the first Update or FixedUpdate, whichever comes first. Every component
  /// created in the same frame has had Awake and OnEnable by then.
  virtual void Start() {}
  /// Called every frame with the scaled frame step, after the fixed steps of the frame.
  /// (The empty defaults of the three per-frame hooks tell the engine to stop calling them, so a
  /// component pays only for the hooks it overrides; an override must not call them.)
  virtual void Update(float /*deltaTime*/) { perFrame_ &= ~kUpdate; }
  /// Called every fixed step (0.02 s of scaled time by default); trigger callbacks follow each step.
  virtual void FixedUpdate(float /*fixedDeltaTime*/) { perFrame_ &= ~kFixedUpdate; }
  /// Called every frame after every Update and after the routines of the frame have resumed.
  virtual void LateUpdate(float /*deltaTime*/) { perFrame_ &= ~kLateUpdate; }
  /// Called when the component stops being active and enabled, and before OnDestroy.
  virtual void OnDisable() {}
  /// Called at the end of the frame of Destroy (or of the scene change), if Awake ran.
  virtual void OnDestroy() {}
  /// Called after a fixed step when `other` starts, keeps on, or stops overlapping a trigger
  /// volume of this object (or a trigger volume `other` overlaps this object's collider).
  /// (As with the per-frame hooks, the empty defaults tell the engine to stop calling them.)
  virtual void OnTriggerEnter(Collider& /*other*/) { triggers_ &= ~kTriggerEnter; }
  virtual void OnTriggerStay(Collider& /*other*/) { triggers_ &= ~kTriggerStay; }
  virtual void OnTriggerExit(Collider& /*other*/) { triggers_ &= ~kTriggerExit; }
  /// Called on every active component when the application gains (true) or loses focus.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  /// Called on every active component when the application is paused (true) or resumed.
  virtual void OnApplicationPause(bool /*paused*/) {}
  /// Called on every active component once, when the application quits.
  virtual void OnApplicationQuit() {}

 private:
  friend class World;
  friend class GameObject;

  enum PerFrameHook : unsigned char { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
  enum TriggerHook : unsigned char { kTriggerEnter = 1, kTriggerStay = 2, kTriggerExit = 4 };

  GameObject* gameObject_ = nullptr;
  unsigned char perFrame_ = kUpdate | kFixedUpdate | kLateUpdate;  // hooks still worth calling
  unsigned char listed_ = 0;  // the hooks whose run lists hold this component
  unsigned char triggers_ = kTriggerEnter | kTriggerStay | kTriggerExit;  // trigger hooks still worth calling
  std::uint64_t order_ = 0;                                               // place in the world's attach order
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable ran without a matching OnDisable
  bool destroying_ = false;  // Destroy was called
  bool dead_ = false;        // being torn down at the end of the frame
  bool refreshQueued_ = false;
};

}  // namespace engine
