#include "engine/Tween.h"

#include <algorithm>

#include "engine/Mathf.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InQuad:
      return t * t;
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

Vector3 Tween::Read(const Transform& t) const {
  return property_ == Property::Scale ? t.localScale() : t.localPosition();
}

void Tween::Apply(Transform& t, float eased) const {
  Vector3 v = from_ + (to_ - from_) * eased;
  switch (property_) {
    case Property::LocalMoveX: {
      Vector3 p = t.localPosition();
      t.SetLocalPosition({v.x, p.y, p.z});
      break;
    }
    case Property::LocalMove:
      t.SetLocalPosition(v);
      break;
    case Property::Scale:
      t.SetLocalScale(v);
      break;
  }
}

Tween& TweenRunner::Add(Transform& target, Tween::Property p, Vector3 end, float duration) {
  auto tw = std::make_unique<Tween>();
  tw->id_ = nextId_++;
  tw->target_ = &target;
  tw->property_ = p;
  tw->to_ = end;
  tw->duration_ = duration;
  tweens_.push_back(std::move(tw));
  return *tweens_.back();
}

Tween& TweenRunner::MoveLocalX(Transform& target, float endX, float duration) {
  return Add(target, Tween::Property::LocalMoveX, {endX, 0, 0}, duration);
}
Tween& TweenRunner::MoveLocal(Transform& target, Vector3 end, float duration) {
  return Add(target, Tween::Property::LocalMove, end, duration);
}
Tween& TweenRunner::Scale(Transform& target, Vector3 end, float duration) {
  return Add(target, Tween::Property::Scale, end, duration);
}

void TweenRunner::Kill(const Transform& target) {
  for (auto& t : tweens_)
    if (t->target_ == &target) t->Kill();
}

std::size_t TweenRunner::activeCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->isActive(); }));
}

bool TweenRunner::IsTweening(const Transform& target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [&](auto& t) { return t->isActive() && t->target_ == &target; });
}

void TweenRunner::Update(float deltaTime, float unscaledDeltaTime) {
  // By index up to the count at entry: a callback may start tweens, which begin next frame.
  for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
    Tween& t = *tweens_[i];
    Transform* target = t.target_.get();
    if (!target) t.killed_ = true;
    if (!t.isActive()) continue;
    float step = t.unscaled_ ? unscaledDeltaTime : deltaTime;
    if (t.delay_ > 0) {
      t.delay_ -= step;
      if (t.delay_ > 0) continue;
      step = -t.delay_;
      t.delay_ = 0;
    }
    if (!t.started_) {
      t.started_ = true;
      t.from_ = t.Read(*target);
      if (t.relative_) t.to_ = t.from_ + t.to_;
      else if (t.property_ == Tween::Property::LocalMoveX) t.to_ = {t.to_.x, t.from_.y, t.from_.z};
      if (t.onStart_) t.onStart_();
      if (!t.isActive() || !t.target_) continue;
    }
    t.elapsed_ += step;
    bool done = t.duration_ <= 0 || t.elapsed_ >= t.duration_;
    t.Apply(*target, done ? 1.0f : Evaluate(t.ease_, t.elapsed_ / t.duration_));
    if (done) {
      t.completed_ = true;
      if (t.onComplete_) {
        auto complete = std::move(t.onComplete_);
        complete();
      }
    }
  }
  std::erase_if(tweens_, [](const auto& t) { return !t->isActive(); });
}

}  // namespace engine
