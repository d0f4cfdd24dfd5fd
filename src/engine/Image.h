#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Mathf.h"

namespace engine {

// A picture on the screen; as a filled image its fill (0..1, kept in range) is a bar's level.
class Image final : public Component {
 public:
  [[nodiscard]] float fillAmount() const { return fill_; }
  void SetFillAmount(float f) { fill_ = Mathf::Clamp01(f); }
  [[nodiscard]] const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string s) { sprite_ = std::move(s); }
  [[nodiscard]] Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

 private:
  float fill_ = 1;
  std::string sprite_;
  Color color_ = Color::white();
};

}  // namespace engine
