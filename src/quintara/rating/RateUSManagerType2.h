#pragma once

#include <vector>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace quintara {

// The review-button dialog: the player chooses to review the game in the store, or not.
class RateUSManagerType2 : public engine::Component {
 public:
  // Records the rating and asks for the store's review.
  void onReviewClicked();
  // Hides the dialog and records that the player declined.
  void closePanel();

  std::vector<engine::Ref<engine::GameObject>> filledStars;  // not used
  engine::Ref<engine::Button> NotNowBtn;
  engine::Ref<engine::Button> ReviewButton;
  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::GameObject> parentObj;

 protected:
  /// Called each time the dialog is shown: connects its three buttons.
  void OnEnable() override;
  /// Called when the dialog is hidden: disconnects them.
  void OnDisable() override;
};

}  // namespace quintara
