#pragma once

#include "engine/Component.h"

namespace engine {

// A particle effect as plain state.
class ParticleSystem final : public Component {
 public:
  void Play() {
    playing_ = true;
    ++playCount_;
  }
  void Stop() { playing_ = false; }
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] int playCount() const { return playCount_; }
  void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

 protected:
  void OnEnable() override {
    if (playOnAwake_) Play();
  }

 private:
  bool playing_ = false, playOnAwake_ = false;
  int playCount_ = 0;
};

}  // namespace engine
