#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace quintara {

// Sits on the facade's rating dialog object: each time that object is shown, it shows the dialog
// of the configured type in the layout of the screen's orientation.
class RateUsOrientationManager : public engine::Component {
 public:
  engine::Ref<engine::GameObject> LandscapeDialogType1, PortraitDialogType1;
  engine::Ref<engine::GameObject> LandscapeDialogType2, PortraitDialogType2;

 protected:
  /// Called each time the rating dialog object is shown.
  void OnEnable() override;
};

}  // namespace quintara
