#pragma once

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {

// A push button. A press runs its click listeners when the button is interactable and its object
// is active; otherwise it does nothing, as a tap on a hidden or greyed-out button does.
class Button final : public Component {
 public:
  Event<> onClick;

  [[nodiscard]] bool interactable() const { return interactable_; }
  void SetInteractable(bool i) { interactable_ = i; }
  // What a tap does. Returns whether the click went through.
  bool Press();

 private:
  bool interactable_ = true;
};

}  // namespace engine
