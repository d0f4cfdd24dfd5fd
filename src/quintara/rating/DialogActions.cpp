#include "quintara/rating/DialogActions.h"

#include "quintara/core/Quintara.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara::rating {

void HideDialog(engine::GameObject& dialog, const engine::Ref<engine::GameObject>& parent) {
  dialog.SetActive(false);
  if (engine::GameObject* p = parent.get()) p->SetActive(false);
}

void SendRatingEvent(const char* name) {
  FirebaseManager::Instance().logEvent(name);
}

void MarkRated() {
  if (Quintara* q = Quintara::Instance()) q->setUserReviewValue(1);
}

void AskForStoreReview() {
  if (Quintara* q = Quintara::Instance()) q->openReviewDialogByGoogle();
}

}  // namespace quintara::rating
