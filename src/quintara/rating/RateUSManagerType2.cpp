#include "quintara/rating/RateUSManagerType2.h"

#include "quintara/rating/DialogActions.h"

namespace quintara {

void RateUSManagerType2::OnEnable() {
  rating::Connect(CloseBtn, this, &RateUSManagerType2::closePanel);
  rating::Connect(NotNowBtn, this, &RateUSManagerType2::closePanel);
  rating::Connect(ReviewButton, this, &RateUSManagerType2::onReviewClicked);
}

void RateUSManagerType2::OnDisable() {
  rating::Disconnect(CloseBtn);
  rating::Disconnect(NotNowBtn);
  rating::Disconnect(ReviewButton);
}

void RateUSManagerType2::onReviewClicked() {
  rating::SendRatingEvent("UserRatedInGame");
  rating::MarkRated();
  rating::AskForStoreReview();
  rating::HideDialog(gameObject(), parentObj);
}

void RateUSManagerType2::closePanel() {
  rating::HideDialog(gameObject(), parentObj);
  rating::SendRatingEvent("UserCancelledRating");
}

}  // namespace quintara
