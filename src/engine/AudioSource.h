#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {

// A sound player as plain state: which clip, whether it plays, how loud.
class AudioSource final : public Component {
 public:
  [[nodiscard]] const std::string& clip() const { return clip_; }
  void SetClip(std::string c) { clip_ = std::move(c); }
  void Play() {
    playing_ = true;
    ++playCount_;
  }
  void PlayOneShot(const std::string& clip) {
    lastOneShot_ = clip;
    ++playCount_;
  }
  void Stop() { playing_ = false; }
  void Pause() { playing_ = false; }
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] int playCount() const { return playCount_; }
  [[nodiscard]] const std::string& lastOneShot() const { return lastOneShot_; }
  [[nodiscard]] float volume() const { return volume_; }
  void SetVolume(float v) { volume_ = v; }
  [[nodiscard]] bool mute() const { return mute_; }
  void SetMute(bool m) { mute_ = m; }
  [[nodiscard]] bool loop() const { return loop_; }
  void SetLoop(bool l) { loop_ = l; }

 private:
  std::string clip_, lastOneShot_;
  bool playing_ = false, mute_ = false, loop_ = false;
  int playCount_ = 0;
  float volume_ = 1;
};

}  // namespace engine
