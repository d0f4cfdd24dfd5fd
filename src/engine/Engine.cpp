#include "engine/Engine.h"

namespace engine {

thread_local Engine* Engine::current_ = nullptr;

Engine::Engine(std::uint32_t seed)
    : random_(seed),
      scheduler_(time_, log_),
      world_(*this),
      physics_(world_),
      scenes_(*this),
      application_(world_) {
  current_ = this;
}

Engine::~Engine() {
  // Objects go first: their OnDestroy may still use every other subsystem.
  world_.DestroyAll();
  scheduler_.Clear();
  tweens_.Clear();
  services_.reset();
  if (current_ == this) current_ = nullptr;
}

void Engine::Step(double realSeconds) {
  if (application_.standsStill()) {
    StepAway(realSeconds);
    return;
  }
  time_.BeginFrame(realSeconds);
  clock_.Advance(realSeconds);
  while (time_.NextFixedStep()) {
    world_.RunPendingStarts();
    world_.FixedUpdate(time_.fixedDeltaTime());
    physics_.Step();
  }
  world_.RunPendingStarts();
  if (scenes_.loadCount() > 0) application_.Launch();  // the first scene is up: the app has focus
  world_.Update(time_.deltaTime());
  scheduler_.ResumeFramePhase();
  tweens_.Update(time_.deltaTime(), time_.unscaledDeltaTime());
  world_.LateUpdate(time_.deltaTime());
  scheduler_.ResumeEndOfFramePhase();
  world_.FlushDestroyed();
  scheduler_.Collect();
  scenes_.EndOfFrame();
}

void Engine::StepAway(double realSeconds) {
  time_.PassAway(realSeconds);
  clock_.Advance(realSeconds);
  scheduler_.ResumeAnswers();
  scheduler_.Collect();
}

}  // namespace engine
