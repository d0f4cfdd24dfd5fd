#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace scenes {

// A touch button that acts while it is held (attack, sprint): `pressed` runs when a finger goes
// down on it, `released` when the finger lifts or the button is hidden under it.
class HoldButton final : public engine::Component {
 public:
  engine::Event<> pressed;
  engine::Event<> released;

  [[nodiscard]] bool interactable() const { return interactable_; }
  void SetInteractable(bool i) { interactable_ = i; }
  [[nodiscard]] bool held() const { return held_; }

  // A finger down; does nothing on a hidden or greyed-out button. Returns whether it took.
  bool Hold();
  void Let();

 protected:
  void OnDisable() override { Let(); }

 private:
  bool interactable_ = true;
  bool held_ = false;
};

}  // namespace scenes
