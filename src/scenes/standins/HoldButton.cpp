#include "scenes/standins/HoldButton.h"

namespace scenes {

bool HoldButton::Hold() {
  if (held_) return true;
  if (!interactable_ || !isActiveAndEnabled()) return false;
  held_ = true;
  pressed.Invoke();
  return true;
}

void HoldButton::Let() {
  if (!held_) return;
  held_ = false;
  released.Invoke();
}

}  // namespace scenes
