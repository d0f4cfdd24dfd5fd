#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

namespace game {

// A zone whose panel is hidden while the wolf is inside and shown when it leaves.
class PubTrigger final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::Transform> pub, lastTarget;  // not used by the behaviour
  bool isPubExit = false;

 protected:
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace game
