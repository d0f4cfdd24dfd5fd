#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace game {

// The den: each meat piece brought in fills its food bar a little. The den completes nothing and
// leaves the meat where it is; a den without a bar ignores meat.
class DenCollisionHandler final : public engine::Component {
 public:
  engine::Ref<engine::Image> progressImage;
  float incrementAmount = 0.1f;
  // The bar's frame, pulsed on each delivery.
  engine::Ref<engine::GameObject> FoodBar;

 protected:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
