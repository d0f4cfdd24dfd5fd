#include "game/FramePulse.h"

#include "engine/Engine.h"
#include "engine/Tween.h"

namespace game {

namespace {
constexpr float kSwellTime = 0.3f;
constexpr float kShrinkTime = 0.2f;
}  // namespace

void PulseFrame(const engine::Ref<engine::GameObject>& frame, float swell) {
  engine::GameObject* pulsed = frame.get();
  if (!pulsed) return;
  engine::TweenRunner& tweens = pulsed->engine().tweens();
  engine::Transform& scale = pulsed->transform();
  tweens.Kill(scale);
  tweens.Scale(scale, swell, kSwellTime)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([&tweens, target = engine::Ref<engine::Transform>(&scale)] {
        if (engine::Transform* t = target.get()) tweens.Scale(*t, 1, kShrinkTime);
      });
}

}  // namespace game
