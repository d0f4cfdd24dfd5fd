#pragma once

#include <cmath>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Mathf.h"

namespace engine {

// A bar between `minValue` and `maxValue`; the value is kept inside the range.
class Slider final : public Component {
 public:
  Event<float> onValueChanged;

  [[nodiscard]] float value() const { return value_; }
  void SetValue(float v);
  [[nodiscard]] float minValue() const { return min_; }
  [[nodiscard]] float maxValue() const { return max_; }
  void SetRange(float min, float max);
  void SetWholeNumbers(bool w) { wholeNumbers_ = w; }
  // Position of the value in the range, 0..1.
  [[nodiscard]] float normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0; }

 private:
  float min_ = 0, max_ = 1, value_ = 0;
  bool wholeNumbers_ = false;
};

}  // namespace engine
