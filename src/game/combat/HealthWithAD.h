#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

// Scene actions paid for with a rewarded video: `AD` (a refill) and `PickUpAD` (a pick-up).
class HealthWithAD final : public engine::Component {
 public:
  engine::ActionList AD;
  engine::ActionList PickUpAD;

  // Rewarded video, then `AD`.
  void HeawdslthAD();
  void HealthComplete() { AD.Invoke(); }
  // Rewarded video, then `PickUpAD`.
  void ADPickUP();
  void HPickedUp() { PickUpAD.Invoke(); }
};

}  // namespace game
