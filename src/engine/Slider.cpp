#include "engine/Slider.h"

namespace engine {

void Slider::SetValue(float v) {
  float clamped = Mathf::Clamp(v, min_, max_);
  if (wholeNumbers_) clamped = std::round(clamped);
  if (clamped == value_) return;
  value_ = clamped;
  onValueChanged.Invoke(value_);
}

void Slider::SetRange(float min, float max) {
  min_ = min;
  max_ = max < min ? min : max;
  SetValue(value_);
}

}  // namespace engine
