#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace game {

// A reaction set of the animal controller: what the wolf plays at a moment of the game (a shake
// and a sound when its health is refilled). What it plays is bound in the scene.
class ReactionSet final : public engine::Component {
 public:
  engine::ActionList reactions;

  void Play() {
    ++playCount_;
    reactions.Invoke();
  }
  [[nodiscard]] int playCount() const { return playCount_; }

 private:
  int playCount_ = 0;
};

}  // namespace game
