#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "platform/AdMob.h"
#include "platform/Mailbox.h"
#include "platform/Max.h"
#include "quintara/record/LoadAnswers.h"
#include "quintara/remote/AnalyticsTypes.h"

namespace quintara {

// Loads and shows rewarded videos through AdMob and AppLovin MAX and decides when the caller's
// reward runs: on the frame after the close, exactly once per show that earned it. One loaded
// video per network, the network chosen per placement at show time, fall-back from MAX to AdMob,
// MAX load retries with a growing delay. One video at a time: a video that has started stays
// until it closes or fails (the next AdMob video loads into its own slot), and a request while any
// full-screen ad is up is refused at once. MAX events are handed to the main loop through a
// mailbox and handled at the start of the next per-frame step, in arrival order.
class RVManager : public engine::Component {
 public:
  static RVManager* Instance();
  static void ResetInstance() { _Instance.reset(); }

  void loadRewardedVideoAds();
  [[nodiscard]] bool isRewardedVideoAdAvailable(Placeholders placeholer, bool loadNewRV);
  // Shows a rewarded video for the facade's `Placeholder_RV`. True: a show started and
  // `rewardedAdCompleted` runs on the frame after the close if the reward was earned. False:
  // nothing shown; `rewardedFailedCallback` has run when nothing was ready to show or another
  // full-screen ad is up.
  bool showRewardedVideoAds(std::function<void()> rewardedAdCompleted,
                            std::function<void()> rewardedFailedCallback);
  // A video is on screen, or its close has not been turned into the reward decision yet.
  [[nodiscard]] bool isVideoUp() const { return onScreen_ != Screen::None || rewardedVideoAdClosed; }

  std::function<void()> rewardedVideoAdCallbackAction;
  bool rewardedVideoAdisCompleted = false;
  bool rewardedVideoAdClosed = false;
  int retryAttempt = 0;
  double retryDelay = 0;
  // The loaded AdMob video waiting for a show; a shown video leaves this slot.
  std::shared_ptr<platform::RewardedAd> rewardedVideoAd;
  bool isAdmobRVAvailable = false;

 protected:
  /// Called when the manager is created: stores it as the instance unless one is stored.
  void Awake() override;
  /// Called before the first frame: subscribes to the eight MAX rewarded events.
  void Start() override;
  /// Every frame: handles the MAX events that arrived, then makes a due reward decision.
  void Update(float deltaTime) override;

 private:
  LoadAnswers loadAnswers_;
  enum class Screen { None, Max, Admob };

  void LoadAdmob();
  bool ShowAdmob(std::function<void()>& rewardedAdCompleted, bool writeShowRequest);
  void Refuse();
  void BeginShow(Screen network);
  // The video of `network` has closed or failed; false when no video of that network is up.
  bool EndShow(Screen network);
  void DecideReward();
  void MaxRecord(AdStatus status, const std::optional<MaxAdInfo>& info = std::nullopt);
  void AdmobRecord(AdStatus status, const std::optional<AdValue>& value = std::nullopt);

  void OnAdmobLoaded(std::shared_ptr<platform::RewardedAd> ad, std::optional<platform::AdError> error);
  void OnAdmobReward(const platform::Reward& reward);
  void OnAdmobOpened();
  void OnAdmobClosed();
  void OnAdmobImpression();
  void OnAdmobClicked();
  void OnAdmobFailed(const platform::AdError& error);
  void OnAdmobPaid(const platform::AdValue& value);
  void OnMaxLoaded(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxLoadFailed(const std::string& unit, const platform::MaxErrorInfo& error);
  void OnMaxDisplayed(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxHidden(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxDisplayFailed(const std::string& unit, const platform::MaxErrorInfo& error,
                          const platform::MaxAdInfo& info);
  void OnMaxReward(const std::string& unit, const platform::MaxReward& reward,
                   const platform::MaxAdInfo& info);
  void OnMaxRevenuePaid(const std::string& unit, const platform::MaxAdInfo& info);
  void OnMaxClicked(const std::string& unit, const platform::MaxAdInfo& info);

  // The video on screen, from its show until its close or failure: only its network's reward and
  // close events count, once; repeated or stray events change nothing. The AdMob video is held
  // here, out of the load slot, and the placement it was asked for is kept for a refused request.
  Screen onScreen_ = Screen::None;
  std::shared_ptr<platform::RewardedAd> shownAdmobAd_;
  Placeholders shownPlaceholder_ = Placeholders::Default;
  std::string shownSubPlaceholder_;
  std::shared_ptr<platform::Mailbox> maxEvents_ = std::make_shared<platform::Mailbox>();
  static thread_local engine::Ref<RVManager> _Instance;
};

}  // namespace quintara
