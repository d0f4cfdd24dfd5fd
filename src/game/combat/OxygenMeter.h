#pragma once

#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace game {

// An oxygen bar that drains at `DecrementAmount` x `speed` per second of game time while the wolf
// stays in the meter's zone. An empty bar does nothing by itself.
class OxygenMeter final : public engine::Component {
 public:
  engine::Ref<engine::Image> ProgressImg;
  float DecrementAmount = 0;
  float speed = 1;

 protected:
  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
