#pragma once

#include <string>

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

// A text label.
class Text final : public Component {
 public:
  [[nodiscard]] const std::string& text() const { return text_; }
  void SetText(std::string t) { text_ = std::move(t); }
  [[nodiscard]] Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }

 private:
  std::string text_;
  Color color_ = Color::white();
};

}  // namespace engine
