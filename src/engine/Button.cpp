#include "engine/Button.h"

namespace engine {

bool Button::Press() {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
