#pragma once

#include "engine/Component.h"

namespace scenes {

// On an effect template: each copy removes itself `seconds` of game time after it appears, so that
// hit and meat effects do not pile up in a long hunt.
class Expire final : public engine::Component {
 public:
  float seconds = 1.5f;

 protected:
  void Start() override { Destroy(gameObject(), seconds); }
};

}  // namespace scenes
