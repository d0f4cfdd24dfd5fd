#pragma once

#include "engine/Component.h"

namespace game {

// Kept for the scenes that carry it; it does nothing.
class CheckPointerSpawner final : public engine::Component {};

}  // namespace game
