#pragma once

#include "engine/Component.h"

namespace game {

// A marker of chapter 10's guided walk: the wolf's body entering it hides it and hands the
// chapter its next guidance message.
class SpawnCheckPoint final : public engine::Component {
 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
