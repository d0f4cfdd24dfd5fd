#pragma once

#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace quintara {

// The star dialog: the player picks one to five stars and submits; four or five stars lead on to
// the store's review.
class RateUSManager : public engine::Component {
 public:
  // An empty star was clicked: shows that many filled stars and turns the lower button into "Submit".
  void onRateClicked(int index);
  // The close button: hides the dialog, records nothing.
  void closePanel();
  // The lower button: hides the dialog; records the answer when it reads "Submit".
  void closeButtonPressed();

  std::vector<engine::Ref<engine::GameObject>> filledStars;
  engine::Ref<engine::Text> NotNowButtonTxt;
  engine::Ref<engine::Button> NotNowBtn;
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::GameObject> parentObj;
  int mIndex = 0;

 protected:
  /// Called each time the dialog is shown: no stars, the buttons connected, the label "Not Now".
  void OnEnable() override;
  /// Called when the dialog is hidden: its buttons are disconnected.
  void OnDisable() override;
};

// One empty-star button of the star dialog, connected while the button is shown.
class EmptyStarModel : public engine::Component {
 public:
  engine::Ref<RateUSManager> manager;
  int currentIndex = 1;  // 1 to 5

 protected:
  /// Called when the star's button is shown: connects it to its dialog.
  void OnEnable() override;
  /// Called when the star's button is hidden.
  void OnDisable() override;
};

}  // namespace quintara
