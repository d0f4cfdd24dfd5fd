#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace quintara {

// The tracking-consent pre-prompt in the layout of the screen's orientation; passes the player's
// tracking answer on to the facade.
class ATTDialog : public engine::Component {
 public:
  // The pre-prompt's button.
  void OKClicked();
  // The operating system's tracking-authorisation answer.
  void AuthorizationTrackingReceived(int status);

  engine::Ref<engine::GameObject> portrait, landscape;

 protected:
  /// Called before the first frame: shows the portrait layout in portrait, else the landscape one.
  void Start() override;
};

}  // namespace quintara
