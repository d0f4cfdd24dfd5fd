#include "quintara/rating/RateUSManager.h"

#include "quintara/rating/DialogActions.h"

namespace quintara {

namespace {
constexpr const char* kNotNow = "Not Now";
constexpr const char* kSubmit = "Submit";
}  // namespace

void RateUSManager::OnEnable() {
  for (auto& star : filledStars)
    if (engine::GameObject* s = star.get()) s->SetActive(false);
  rating::Connect(CloseBtn, this, &RateUSManager::closePanel);
  rating::Connect(NotNowBtn, this, &RateUSManager::closeButtonPressed);
  if (engine::Text* label = NotNowButtonTxt.get()) label->SetText(kNotNow);
}

// Both buttons are let go, so showing the dialog again does not connect them twice.
void RateUSManager::OnDisable() {
  rating::Disconnect(NotNowBtn);
  rating::Disconnect(CloseBtn);
}

void RateUSManager::onRateClicked(int index) {
  mIndex = index;
  for (std::size_t i = 0; i < filledStars.size(); ++i)
    if (engine::GameObject* s = filledStars[i].get()) s->SetActive(static_cast<int>(i) < index);
  if (engine::Text* label = NotNowButtonTxt.get()) label->SetText(kSubmit);
}

void RateUSManager::closePanel() {
  rating::HideDialog(gameObject(), parentObj);
}

void RateUSManager::closeButtonPressed() {
  const engine::Text* label = NotNowButtonTxt.get();
  const bool submitted = label && label->text() == kSubmit;
  rating::HideDialog(gameObject(), parentObj);
  if (!submitted) return;
  rating::SendRatingEvent("UserRatedInGame");
  rating::MarkRated();
  if (mIndex < 4) {
    rating::SendRatingEvent("BadRatingGiven");
  } else {
    rating::AskForStoreReview();
    rating::SendRatingEvent("GoodRatingGiven");
  }
}

void EmptyStarModel::OnEnable() {
  engine::Button* button = gameObject().GetComponent<engine::Button>();
  if (!button) return;
  engine::Ref<EmptyStarModel> self(this);
  button->onClick.AddListener([self] {
    EmptyStarModel* star = self.get();
    if (!star) return;
    if (RateUSManager* m = star->manager.get()) m->onRateClicked(star->currentIndex);
  });
}

void EmptyStarModel::OnDisable() {
  if (engine::Button* button = gameObject().GetComponent<engine::Button>())
    button->onClick.RemoveAllListeners();
}

}  // namespace quintara
