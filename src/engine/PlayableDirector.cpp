#include "engine/PlayableDirector.h"

namespace engine {

void PlayableDirector::Stop() {
  if (state_ != State::Playing) return;
  state_ = State::Paused;
  stopped.Invoke();
}

void PlayableDirector::Update(float deltaTime) {
  if (state_ != State::Playing) return;
  time_ += deltaTime;
  if (time_ >= duration_) {
    time_ = duration_;
    Stop();
  }
}

}  // namespace engine
