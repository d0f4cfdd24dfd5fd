#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/RunList.h"

namespace engine {

class Collider;
class Engine;

// Every loaded game object, and the calls into their components in the engine's order.
// Lists are walked by index and never across a reference, so any callback may create, activate or
// destroy objects; what is destroyed is freed at the end of the frame. Each per-frame hook keeps the
// list of the components it calls (started, active and enabled, and overriding it), so a pass costs
// what it calls.
class World {
 public:
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  [[nodiscard]] Engine& engine() const { return engine_; }

  GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
  // Copies `original` with its children and components (each component by its copy constructor).
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
  // Removes at the end of this frame, or `delay` seconds of scaled time from now.
  void Destroy(GameObject& object, double delay = 0);
  void Destroy(Component& component, double delay = 0);
  // Keeps a root object (with its children) when another scene is loaded.
  void DontDestroyOnLoad(GameObject& object);

  // Queries over active objects unless `includeInactive`; not for per-frame use.
  [[nodiscard]] GameObject* Find(std::string_view name, bool includeInactive = false) const;
  [[nodiscard]] GameObject* FindWithTag(std::string_view tag) const;
  [[nodiscard]] std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  [[nodiscard]] std::size_t objectCount() const { return objects_.size(); }

  // Inside a batch, Awake and OnEnable wait until the outermost batch ends, so a scene builder
  // can create and configure every object before any of them wakes.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // Frame phases, called by the engine.
  void RunPendingStarts();
  void FixedUpdate(float fixedDeltaTime);
  void Update(float deltaTime);
  void LateUpdate(float deltaTime);
  void DispatchFocus(bool hasFocus);
  void DispatchPause(bool paused);
  void DispatchQuit();
  enum class TriggerPhase { Enter, Stay, Exit };
  void DispatchTrigger(GameObject& object, TriggerPhase phase, Collider& other);
  // End of frame: runs due delayed destroys and frees everything destroyed.
  void FlushDestroyed();
  // Destroys every object not kept across scene loads, at once.
  void UnloadSceneObjects();
  void DestroyAll();

  // Called by objects when their state changes.
  void OnComponentAttached(Component& c);
  void OnActiveChanged(GameObject& object);
  void OnHierarchyChanged(GameObject& object);
  void Refresh(Component& c);
  // A new stamp for a changed transform, greater than every one before (see Transform::chainVersion).
  [[nodiscard]] std::uint64_t NextTransformVersion() { return ++transformVersion_; }

 private:
  struct Delayed {
    Ref<GameObject> object;
    Ref<Component> component;
    double due;
  };

  template <class F>
  void Call(Component& c, const char* hook, F&& f);
  template <class F>
  void RunPass(RunList& list, unsigned char hookBit, const char* hook, F&& f);
  // Puts `c` on the run lists of the hooks it is now called in, and off the others.
  void Relist(Component& c);
  void UpdateActiveInHierarchy(GameObject& object);
  GameObject& CloneTree(const GameObject& src, Transform* parent);
  void DestroyNow(GameObject& object);
  void TearDown(Component& c);
  void FreeDead();

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> behaviours_;  // in attach order
  std::uint64_t nextOrder_ = 0;         // the attach order of the next component
  RunList fixedUpdates_, updates_, lateUpdates_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> refreshQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<Delayed> delayed_;
  std::uint64_t transformVersion_ = 0;
  int batchDepth_ = 0;
  int triggerDepth_ = 0;  // trigger dispatches under way
  bool anyDead_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& o : objects_) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& o : objects_) {
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (std::size_t i = 0; i < o->componentCount(); ++i)
      if (auto* c = dynamic_cast<T*>(&o->componentAt(i))) out.push_back(c);
  }
  return out;
}

// Scope in which Awake and OnEnable of new objects wait until every object exists.
class Batch {
 public:
  explicit Batch(World& world) : world_(world) { world_.BeginBatch(); }
  ~Batch() { world_.EndBatch(); }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  World& world_;
};

}  // namespace engine
