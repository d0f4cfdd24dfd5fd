#pragma once

#include "engine/Component.h"

namespace game {

// A coin of the open world: one more coin on the visit's counter (never on the saved balance).
class OpenWorldCoin final : public engine::Component {
 public:
  void coins();
};

}  // namespace game
