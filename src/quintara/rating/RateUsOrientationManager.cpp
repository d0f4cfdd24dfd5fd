#include "quintara/rating/RateUsOrientationManager.h"

#include "engine/Engine.h"
#include "quintara/core/Quintara.h"
#include "quintara/rating/GooglePlayReviewManager.h"
#include "quintara/remote/FirebaseManager.h"

namespace quintara {

void RateUsOrientationManager::OnEnable() {
  try {
    const auto o = engine().device().orientation();
    const bool portrait =
        o == engine::ScreenOrientation::Portrait || o == engine::ScreenOrientation::PortraitUpsideDown;
    GooglePlayReviewManager* review = GooglePlayReviewManager::Instance();
    const int type =
        review ? review->ReviewDialogType() : FirebaseManager::Instance().managerSwitches.ReviewDialogType;
    const auto& dialog = type == 1 ? (portrait ? PortraitDialogType1 : LandscapeDialogType1)
                                   : (portrait ? PortraitDialogType2 : LandscapeDialogType2);
    if (engine::GameObject* d = dialog.get()) d->SetActive(true);
  } catch (const std::exception& e) {
    Quintara::Log(std::string("Rating dialog could not be shown: ") + e.what());
  }
}

}  // namespace quintara
