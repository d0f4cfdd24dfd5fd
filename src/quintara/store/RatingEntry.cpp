// The facade's rating entry and the stored rated flag.
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "quintara/core/Quintara.h"
#include "quintara/rating/GooglePlayReviewManager.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

namespace {
constexpr const char* kReviewedKey = "userhasreviewed";
}  // namespace

bool Quintara::ShowRateUsDialog(int currentGameLevel) {
  try {
    FirebaseManager& fm = FirebaseManager::Instance();
    if (fm.isQualityPoor()) return false;
    if (!fm.managerSwitches.EnableInAppReview) {
      log("Review System is Disabled.");
      return false;
    }
    log("Review System is Enabled. Starting Review Logic.");
    if (getUserReviewValue() != 0) {
      log("Cannot Show Review, Already done by User.");
      return false;
    }
    if (currentGameLevel != UserReviewLevelNo) {
      log("Level Not Matched.Rating Dialog will not be shown." + std::to_string(currentGameLevel) + "/" +
          std::to_string(UserReviewLevelNo));
      return false;
    }
    log("Level Matched.Trying to Show Rating Dialog");
    // The answer says whether something opened: a review that cannot launch or a missing dialog
    // object is reported as such.
    if (byPassCutomRateUsDialog) {
      GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
      if (!review) {
        log("Rating Dialog cannot be shown: there is no review manager.");
        return false;
      }
      return review->ShowRateUsDialog();
    }
    engine::GameObject* dialog = RateUsDialog.get();
    if (!dialog) {
      log("Rating Dialog cannot be shown: the dialog object is missing.");
      return false;
    }
    dialog->SetActive(true);
    return true;
  } catch (const std::exception& e) {
    LogException(&e, "ShowRateUsDialog");
    return false;
  }
}

void Quintara::setUserReviewValue(int value) {
  try {
    engine().prefs().SetInt(kReviewedKey, value);
  } catch (const std::exception& e) {
    LogException(&e, "setUserReviewValue");
  }
}

int Quintara::getUserReviewValue() {
  try {
    return engine().prefs().GetInt(kReviewedKey, 0);
  } catch (const std::exception& e) {
    LogException(&e, "getUserReviewValue");
    return 0;
  }
}

void Quintara::OpenRequestedGoogleReview() {
  if (!flg_openGoogleReviewDialog.exchange(false)) return;
  try {
    if (GooglePlayReviewManager* review = GooglePlayReviewManager::Instance())
      (void)review->ShowRateUsDialog();
  } catch (const std::exception& e) {
    LogException(&e, "OpenRequestedGoogleReview");
  }
}

}  // namespace quintara
