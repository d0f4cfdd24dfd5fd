#pragma once

#include <deque>
#include <functional>
#include <memory>

#include "engine/Routine.h"

namespace engine {
class Engine;
}

namespace sim {

// Events raised on the app's main loop, as a network raises them once told to: while the loop runs
// and nothing is waiting, at once; while the app stands still (an ad covers it, or it is away), they
// wait and are raised in order on the first frame the loop runs again.
class MainThreadEvents {
 public:
  explicit MainThreadEvents(engine::Engine& engine) : engine_(engine) {}
  MainThreadEvents(const MainThreadEvents&) = delete;
  MainThreadEvents& operator=(const MainThreadEvents&) = delete;

  void Raise(std::function<void()> event);
  [[nodiscard]] bool waiting() const { return !queue_.empty(); }

 private:
  static engine::Routine RaiseOnTheLoop(std::weak_ptr<MainThreadEvents*> self);
  void RaiseWaiting();

  engine::Engine& engine_;
  std::deque<std::function<void()>> queue_;
  bool scheduled_ = false;
  std::shared_ptr<MainThreadEvents*> alive_ = std::make_shared<MainThreadEvents*>(this);
};

}  // namespace sim
