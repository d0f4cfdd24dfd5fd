#include "game/ads/RecordingAdsBackend.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/Routine.h"
#include "engine/Scheduler.h"

namespace game {

namespace {

// The frame after the video closes, as the real networks deliver it. Takes everything by value:
// the routine may outlive the backend.
engine::Routine DeliverReward(std::function<void()> onReward, std::shared_ptr<int> delivered) {
  co_await engine::NextFrame{};
  ++*delivered;
  onReward();
}

}  // namespace

void RecordingAdsBackend::ShowInterstitial() {
  calls_.push_back({Kind::Interstitial});
}

void RecordingAdsBackend::ShowRewardedVideo(std::function<void()> onReward) {
  calls_.push_back({Kind::RewardedVideo});
  if (outcome_ != RewardedOutcome::Completed || !onReward) return;
  scheduler_.Start(nullptr, DeliverReward(std::move(onReward), rewardsDelivered_));
}

void RecordingAdsBackend::HideBanner() {
  calls_.push_back({Kind::HideBanner});
}

void RecordingAdsBackend::ShowRectBanner(AdMobAdPosition admobPosition, MaxAdViewPosition maxPosition) {
  calls_.push_back({Kind::ShowRectBanner, admobPosition, maxPosition});
  rectUp_ = true;
}

void RecordingAdsBackend::HideRectBanner() {
  calls_.push_back({Kind::HideRectBanner});
  rectUp_ = false;
}

std::size_t RecordingAdsBackend::Count(Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.kind == kind; }));
}

}  // namespace game
