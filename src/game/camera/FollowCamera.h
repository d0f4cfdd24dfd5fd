#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

// Stand-in for the animal controller's third-person follow camera. Of that camera the game only
// hands over the default angle each chapter wants; how the camera uses it is the camera's business.
class FollowCamera final : public engine::Component {
 public:
  [[nodiscard]] float defaultAngle() const { return defaultAngle_; }
  void SetDefaultAngle(float degrees) { defaultAngle_ = degrees; }

 private:
  float defaultAngle_ = 0;
};

// The set-up step of every chapter script that has a camera: when the script is created it hands
// the chapter's default angle to the follow camera. A chapter without a camera skips it.
inline void SetUpLevelCamera(const engine::Ref<FollowCamera>& levelCamera, float defaultValueCamera) {
  if (FollowCamera* camera = levelCamera.get()) camera->SetDefaultAngle(defaultValueCamera);
}

}  // namespace game
