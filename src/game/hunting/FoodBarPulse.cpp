#include "game/hunting/FoodBarPulse.h"

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Tween.h"

namespace game {

namespace {
constexpr float kSwell = 1.1f;
constexpr float kSwellTime = 0.3f;
constexpr float kShrinkTime = 0.2f;
}  // namespace

void FeedBar(engine::Image& bar, float amount, const engine::Ref<engine::GameObject>& frame) {
  bar.SetFillAmount(bar.fillAmount() + amount);
  engine::GameObject* pulsed = frame.get();
  if (!pulsed) return;
  engine::TweenRunner& tweens = pulsed->engine().tweens();
  engine::Transform& scale = pulsed->transform();
  tweens.Kill(scale);
  tweens.Scale(scale, kSwell, kSwellTime)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([&tweens, target = engine::Ref<engine::Transform>(&scale)] {
        if (engine::Transform* t = target.get()) tweens.Scale(*t, 1, kShrinkTime);
      });
}

}  // namespace game
