#include "scenes/standins/Joystick.h"

namespace scenes {

void Joystick::Drag(engine::Vector2 direction) {
  float length = direction.magnitude();
  drag_ = length > 1 ? direction * (1 / length) : direction;
}

}  // namespace scenes
