#pragma once

#include <functional>
#include <memory>

#include "engine/Engine.h"

namespace engine {

// Owns an engine and steps its frames: the heart of every test and of `howl`. Each frame is a
// fixed step of real time (1/60 s unless set), so runs are exact and repeatable. While another
// activity covers the app (a full-screen ad) or the app is in the background there are no frames: `Tick`,
// `Advance` and `RunUntil` let real time jump from one outside answer to the next until the app is back.
class Runner {
 public:
  explicit Runner(std::uint32_t seed = 1) : engine_(std::make_unique<Engine>(seed)) {}

  [[nodiscard]] Engine& engine() { return *engine_; }
  [[nodiscard]] double frameStep() const { return frameStep_; }
  void SetFrameStep(double seconds) { frameStep_ = seconds > 0 ? seconds : frameStep_; }

  // One frame step of real time (while the app stands still: that much real time, with no frame).
  void Frame() { engine_->Step(frameStep_); }
  // One frame, or while the app stands still real time up to the next outside answer and at most `limit`
  // seconds; returns the real seconds that passed.
  double Tick(double limit);
  void Frames(int n) {
    for (int i = 0; i < n && !quit(); ++i) Frame();
  }
  // Runs frames until `seconds` of real time have passed.
  void Advance(double seconds);
  // Runs frames until `done` holds (checked before each frame) or `timeoutSeconds` of real time
  // pass; returns whether it held.
  bool RunUntil(const std::function<bool()>& done, double timeoutSeconds);
  [[nodiscard]] bool quit() const { return engine_->application().quitRequested(); }

 private:
  std::unique_ptr<Engine> engine_;
  double frameStep_ = 1.0 / 60.0;
};

}  // namespace engine
