#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// A timeline player (a cut-scene): it plays for `duration` seconds of game time and raises
// `stopped` on the frame it reaches the end.
class PlayableDirector final : public Component {
 public:
  enum class State { Paused, Playing };

  Event<> stopped;

  [[nodiscard]] double duration() const { return duration_; }
  void SetDuration(double d) { duration_ = d < 0 ? 0 : d; }
  [[nodiscard]] double time() const { return time_; }
  [[nodiscard]] State state() const { return state_; }
  [[nodiscard]] int playCount() const { return playCount_; }
  void Play() {
    time_ = 0;
    state_ = State::Playing;
    ++playCount_;
  }
  void Stop();
  // Starts playing when the component first starts, as a timeline set to play on awake does.
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

 protected:
  void Start() override {
    if (playOnAwake_ && state_ != State::Playing) Play();
  }
  void Update(float deltaTime) override;

 private:
  double duration_ = 0, time_ = 0;
  State state_ = State::Paused;
  int playCount_ = 0;
  bool playOnAwake_ = false;
};

}  // namespace engine
