#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace game {

// Draws the eye to a frame: it swells to `swell` over 0.3 s (out-quad) and shrinks back to 1 over
// 0.2 s. A pulse under way gives way to the new one, so the frame always settles at 1. An unset frame
// pulses nothing.
void PulseFrame(const engine::Ref<engine::GameObject>& frame, float swell);

}  // namespace game
