#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"

namespace engine {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack };

// Eased progress for `t` in [0, 1].
float Evaluate(Ease ease, float t);

// One running tween of a transform. A tween starts on the first frame after it was created: it
// reads its start value then (so a relative tween moves from wherever the target is at that
// moment), raises OnStart, and raises OnComplete on the frame it reaches its end value. A tween
// whose target is destroyed ends silently.
class Tween {
 public:
  enum class Property { LocalMoveX, LocalMove, Scale };

  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  // The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true) {
    relative_ = relative;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  // Counts unscaled time, so the tween runs while the game is paused.
  Tween& SetUpdate(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
  }
  Tween& OnStart(std::function<void()> f) {
    onStart_ = std::move(f);
    return *this;
  }
  Tween& OnComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
  }
  void Kill() { killed_ = true; }

  [[nodiscard]] std::uint64_t id() const { return id_; }
  [[nodiscard]] bool isActive() const { return !killed_ && !completed_; }

 private:
  friend class TweenRunner;
  void Apply(Transform& t, float eased) const;
  [[nodiscard]] Vector3 Read(const Transform& t) const;

  std::uint64_t id_ = 0;
  Ref<Transform> target_;
  Property property_ = Property::LocalMove;
  Vector3 from_{}, to_{};
  float duration_ = 0, elapsed_ = 0, delay_ = 0;
  Ease ease_ = Ease::OutQuad;
  bool relative_ = false, unscaled_ = false, started_ = false, completed_ = false, killed_ = false;
  std::function<void()> onStart_, onComplete_;
};

// Runs every tween once per frame, after the routines of the frame.
class TweenRunner {
 public:
  Tween& MoveLocalX(Transform& target, float endX, float duration);
  Tween& MoveLocal(Transform& target, Vector3 end, float duration);
  Tween& Scale(Transform& target, Vector3 end, float duration);
  Tween& Scale(Transform& target, float end, float duration) { return Scale(target, Vector3::one() * end, duration); }
  // Kills every tween of `target`.
  void Kill(const Transform& target);
  [[nodiscard]] std::size_t activeCount() const;
  [[nodiscard]] bool IsTweening(const Transform& target) const;

  void Update(float deltaTime, float unscaledDeltaTime);
  void Clear() { tweens_.clear(); }

 private:
  Tween& Add(Transform& target, Tween::Property p, Vector3 end, float duration);
  std::vector<std::unique_ptr<Tween>> tweens_;
  std::uint64_t nextId_ = 1;
};

}  // namespace engine
