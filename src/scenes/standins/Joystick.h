#pragma once

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace scenes {

// The on-screen stick of the touch controls. A finger drags it (x to the right of the screen, y up
// the screen, length at most 1); what it reads is nothing while it is hidden, as no finger can
// reach a hidden stick, and hiding it lets go of it.
class Joystick final : public engine::Component {
 public:
  void Drag(engine::Vector2 direction);
  void Release() { drag_ = {}; }
  [[nodiscard]] engine::Vector2 direction() const { return isActiveAndEnabled() ? drag_ : engine::Vector2{}; }

 protected:
  void OnDisable() override { drag_ = {}; }

 private:
  engine::Vector2 drag_{};
};

}  // namespace scenes
