#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Device.h"

namespace engine {

// A light as plain state.
class Light final : public Component {
 public:
  [[nodiscard]] Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  [[nodiscard]] float intensity() const { return intensity_; }
  void SetIntensity(float i) { intensity_ = i; }
  [[nodiscard]] ShadowQuality shadows() const { return shadows_; }
  void SetShadows(ShadowQuality s) { shadows_ = s; }

 private:
  Color color_ = Color::white();
  float intensity_ = 1;
  ShadowQuality shadows_ = ShadowQuality::All;
};

}  // namespace engine
