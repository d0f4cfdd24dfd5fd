#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "game/ads/AdsBackend.h"

namespace engine {
class Scheduler;
}

namespace game {

// An ad backend that shows nothing and records every request. Rewarded videos end as told: a
// completed one runs its reward on the next frame, the others never do.
class RecordingAdsBackend final : public AdsBackend {
 public:
  enum class Kind { Interstitial, RewardedVideo, HideBanner, ShowRectBanner, HideRectBanner };
  enum class RewardedOutcome { Completed, NotCompleted, Unavailable };
  struct Call {
    Kind kind;
    AdMobAdPosition admobPosition = AdMobAdPosition::Top;  // medium-rectangle requests only
    MaxAdViewPosition maxPosition = MaxAdViewPosition::TopLeft;
  };

  explicit RecordingAdsBackend(engine::Scheduler& scheduler) : scheduler_(scheduler) {}

  void ShowInterstitial() override;
  void ShowRewardedVideo(std::function<void()> onReward) override;
  void HideBanner() override;
  void ShowRectBanner(AdMobAdPosition admobPosition, MaxAdViewPosition maxPosition) override;
  void HideRectBanner() override;

  void SetRewardedOutcome(RewardedOutcome outcome) { outcome_ = outcome; }
  [[nodiscard]] RewardedOutcome rewardedOutcome() const { return outcome_; }

  [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
  [[nodiscard]] std::size_t Count(Kind kind) const;
  [[nodiscard]] bool rectBannerUp() const { return rectUp_; }
  // Rewards handed out so far (a video that completed and whose reward ran).
  [[nodiscard]] int rewardsDelivered() const { return *rewardsDelivered_; }
  void Clear() { calls_.clear(); }

 private:
  engine::Scheduler& scheduler_;
  std::vector<Call> calls_;
  RewardedOutcome outcome_ = RewardedOutcome::Completed;
  bool rectUp_ = false;
  std::shared_ptr<int> rewardsDelivered_ = std::make_shared<int>(0);  // shared with pending deliveries
};

}  // namespace game
