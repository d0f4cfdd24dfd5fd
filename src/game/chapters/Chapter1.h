#pragma once

#include "engine/Component.h"

namespace game {

// Chapter 1's plain script: it only asks the session for the cub.
class Chapter1 final : public engine::Component {
 protected:
  /// Before the chapter's first frame: switches the cub on.
  void Start() override;
};

}  // namespace game
