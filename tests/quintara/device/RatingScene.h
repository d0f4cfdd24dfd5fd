#pragma once

#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "quintara/rating/RateUSManager.h"
#include "quintara/rating/RateUSManagerType2.h"
#include "quintara/rating/RateUsOrientationManager.h"

namespace quintara_testing {

// The SDK object with the facade, the review manager and the facade's per-frame review step, and
// the facade's rating dialog object holding the four dialogs, as the splash scene carries them.
class RatingTest : public DeviceTest {
 protected:
  struct StarDialog {
    engine::GameObject* object = nullptr;
    std::vector<engine::GameObject*> filled;
    std::vector<engine::Button*> empty;
    engine::Text* label = nullptr;
    engine::Button* notNow = nullptr;
    engine::Button* close = nullptr;
    [[nodiscard]] int litStars() const {
      int n = 0;
      for (auto* s : filled) n += s->activeSelf() ? 1 : 0;
      return n;
    }
  };
  struct ReviewDialog {
    engine::GameObject* object = nullptr;
    engine::Button* notNow = nullptr;
    engine::Button* review = nullptr;
    engine::Button* close = nullptr;
  };

  RatingTest() {
    engine::GameObject& sdk = Make("Quintara");
    facade = &BareFacade(sdk);
    review = &sdk.AddComponent<quintara::GooglePlayReviewManager>();
    sdk.AddComponent<FacadeFrame>();
    dialog = &Make("RateUsDialog");
    dialog->SetActive(false);
    auto& chooser = dialog->AddComponent<quintara::RateUsOrientationManager>();
    landscape1 = MakeStarDialog("LandscapeDialogType1");
    portrait1 = MakeStarDialog("PortraitDialogType1");
    landscape2 = MakeReviewDialog("LandscapeDialogType2");
    portrait2 = MakeReviewDialog("PortraitDialogType2");
    chooser.LandscapeDialogType1 = landscape1.object;
    chooser.PortraitDialogType1 = portrait1.object;
    chooser.LandscapeDialogType2 = landscape2.object;
    chooser.PortraitDialogType2 = portrait2.object;
    facade->RateUsDialog = dialog;
    fm().managerSwitches.EnableInAppReview = true;
  }

  // Firebase ready for the answer events, and the store review prepared.
  void Prepare() {
    AnalyticsReady();
    review->loadData();
    runner().Advance(1);
    sim.events->Clear();
  }
  [[nodiscard]] int Reviewed() { return engine().prefs().GetInt("userhasreviewed", 0); }

  quintara::Quintara* facade = nullptr;
  quintara::GooglePlayReviewManager* review = nullptr;
  engine::GameObject* dialog = nullptr;
  StarDialog landscape1, portrait1;
  ReviewDialog landscape2, portrait2;

 private:
  engine::Button& MakeButton(const std::string& name, engine::GameObject& parent) {
    return Make(name, &parent.transform()).AddComponent<engine::Button>();
  }
  StarDialog MakeStarDialog(const std::string& name) {
    StarDialog d;
    d.object = &Make(name, &dialog->transform());
    d.object->SetActive(false);
    auto& m = d.object->AddComponent<quintara::RateUSManager>();
    for (int i = 1; i <= 5; ++i) {
      engine::GameObject& filled = Make("Filled" + std::to_string(i), &d.object->transform());
      d.filled.push_back(&filled);
      m.filledStars.push_back(&filled);
      engine::Button& empty = MakeButton("Empty" + std::to_string(i), *d.object);
      auto& star = empty.gameObject().AddComponent<quintara::EmptyStarModel>();
      star.manager = &m;
      star.currentIndex = i;
      d.empty.push_back(&empty);
    }
    d.notNow = &MakeButton("NotNow", *d.object);
    d.label = &d.notNow->gameObject().AddComponent<engine::Text>();
    d.close = &MakeButton("Close", *d.object);
    m.NotNowButtonTxt = d.label;
    m.NotNowBtn = d.notNow;
    m.CloseBtn = d.close;
    m.parentObj = dialog;
    return d;
  }
  ReviewDialog MakeReviewDialog(const std::string& name) {
    ReviewDialog d;
    d.object = &Make(name, &dialog->transform());
    d.object->SetActive(false);
    auto& m = d.object->AddComponent<quintara::RateUSManagerType2>();
    d.notNow = &MakeButton("NotNow", *d.object);
    d.review = &MakeButton("Review", *d.object);
    d.close = &MakeButton("Close", *d.object);
    m.NotNowBtn = d.notNow;
    m.ReviewButton = d.review;
    m.CloseBtn = d.close;
    m.parentObj = dialog;
    return d;
  }
};

}  // namespace quintara_testing
