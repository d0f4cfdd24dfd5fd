#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace quintara {

// The tracking pre-prompt without the answer hand-over: the landscape layout in landscape-left,
// else the portrait one.
class CustomATT : public engine::Component {
 public:
  engine::Ref<engine::GameObject> portait, landscape;

 protected:
  /// Called before the first frame: shows the layout of the screen's orientation.
  void Start() override;
};

}  // namespace quintara
