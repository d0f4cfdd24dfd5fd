#pragma once

#include <string>

#include "../SdkFixture.h"
#include "quintara/formats/InterestitialsManager.h"
#include "quintara/notifications/DailyNotification.h"
#include "quintara/notifications/Notifications.h"
#include "quintara/quality/QualityAdjuster.h"
#include "quintara/rating/GooglePlayReviewManager.h"

namespace quintara_testing {

// The SDK test world with the device services' singletons and once-per-run flags reset too.
class DeviceTest : public SdkTest {
 protected:
  DeviceTest() { ResetDevice(); }
  void TearDown() override {
    SdkTest::TearDown();
    ResetDevice();
  }
  static void ResetDevice() {
    quintara::QualityAdjuster::ResetInstance();
    quintara::InterestitialsManager::ResetInstance();
    quintara::GooglePlayReviewManager::ResetInstance();
    quintara::DailyNotification::ResetRun();
    quintara::Notifications::ResetRun();
  }

  // The facade without its start step and per-frame step (the launch), so a test sees only the
  // services it drives; its routines still run.
  quintara::Quintara& BareFacade(engine::GameObject& object) {
    auto& q = object.AddComponent<quintara::Quintara>();
    q.SetEnabled(false);
    return q;
  }
  quintara::Quintara& BareFacade() { return BareFacade(Make("Quintara")); }
  // Analytics ready to send, without a fetch applying remote switches.
  void AnalyticsReady() { fm()._FirebaseOkToUse = true; }
  // Names of the analytics events sent so far, in order.
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& e : Firebase()) names.push_back(e.name);
    return names;
  }
};

// Stands in for the bare facade's per-frame step: the hand-over of the store review.
class FacadeFrame : public engine::Component {
 protected:
  void Update(float) override {
    if (auto* q = quintara::Quintara::Instance()) q->OpenRequestedGoogleReview();
  }
};

}  // namespace quintara_testing
