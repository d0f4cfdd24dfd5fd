#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

class Checkpoints;

// One checkpoint of a route: the wolf's body entering it reaches the route's current checkpoint.
class CheckPoint final : public engine::Component {
 public:
  engine::Ref<Checkpoints> Parent;

  void TriggerAction();

 protected:
  /// Shows the story session's guidance arrow.
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
