#pragma once

#include "engine/Component.h"
#include "engine/Vector2.h"

namespace engine {

// The layout values of a user-interface element: its position relative to its anchors and its size.
class RectTransform final : public Component {
 public:
  [[nodiscard]] Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 p) { anchoredPosition_ = p; }
  [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 s) { sizeDelta_ = s; }

 private:
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace engine
