#include "game/hunting/FoodBarPulse.h"

#include "engine/Image.h"
#include "game/FramePulse.h"

namespace game {

void FeedBar(engine::Image& bar, float amount, const engine::Ref<engine::GameObject>& frame) {
  bar.SetFillAmount(bar.fillAmount() + amount);
  PulseFrame(frame, 1.1f);
}

}  // namespace game
