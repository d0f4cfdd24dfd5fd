#pragma once

#include <memory>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/RenderSettings.h"
#include "engine/SceneManager.h"
#include "engine/Scheduler.h"
#include "engine/ServiceRegistry.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace engine {

// The headless engine: one world of objects and every engine subsystem the behaviour code uses.
// `Step` runs one frame in the engine's order:
//   fixed steps (each: Start of new components, FixedUpdate, trigger callbacks)
//   -> Start of new components -> Update -> routines and timed calls -> tweens -> LateUpdate
//   -> end-of-frame routines -> destroyed objects freed -> scene change.
class Engine {
 public:
  explicit Engine(std::uint32_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process, for plain objects that are not components (there is one at a time).
  static Engine* current() { return current_; }

  // While another activity covers the app or the app is in the background
  // (`Application::standsStill`), a step is no frame: real time and the clock run on and the outside
  // services' answers arrive, but nothing in the game ticks (no fixed step, update, routine, timed
  // call, tween or scene change). The first frame after the first scene has loaded delivers the
  // launch's focus gain, after its components' Start.
  void Step(double realSeconds);

  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] Clock& clock() { return clock_; }
  [[nodiscard]] Random& random() { return random_; }
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
  [[nodiscard]] World& world() { return world_; }
  [[nodiscard]] Physics& physics() { return physics_; }
  [[nodiscard]] SceneManager& scenes() { return scenes_; }
  [[nodiscard]] TweenRunner& tweens() { return tweens_; }
  [[nodiscard]] PlayerPrefs& prefs() { return prefs_; }
  [[nodiscard]] Application& application() { return application_; }
  [[nodiscard]] Device& device() { return device_; }
  [[nodiscard]] RenderSettings& renderSettings() { return renderSettings_; }

  // The outside services (see the platform layer); null until the app or a test sets them.
  [[nodiscard]] ServiceRegistry* services() const { return services_.get(); }
  void SetServices(std::unique_ptr<ServiceRegistry> services) { services_ = std::move(services); }

 private:
  static thread_local Engine* current_;

  void StepAway(double realSeconds);

  Log log_;
  Time time_;
  Clock clock_;
  Random random_;
  PlayerPrefs prefs_;
  Device device_;
  RenderSettings renderSettings_;
  std::unique_ptr<ServiceRegistry> services_;
  Scheduler scheduler_;
  TweenRunner tweens_;
  World world_;
  Physics physics_;
  SceneManager scenes_;
  Application application_;
};

}  // namespace engine
