#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace engine {
class Image;
}

namespace game {

// A meat delivery: adds `amount` to a food bar (kept within 0..1) and pulses its frame, which
// swells to 1.1 over 0.3 s and shrinks back to 1 over 0.2 s. A pulse under way gives way to the new
// one, so the frame always settles at 1.
void FeedBar(engine::Image& bar, float amount, const engine::Ref<engine::GameObject>& frame);

}  // namespace game
