#include "game/customisation/CoinBarPulse.h"

#include "game/FramePulse.h"

namespace game {

void PulseCoinBar(const engine::Ref<engine::GameObject>& frame) {
  PulseFrame(frame, 1.3f);
}

}  // namespace game
