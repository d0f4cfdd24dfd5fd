#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AdMob.h"
#include "sim/AdAudience.h"
#include "sim/AdLedger.h"
#include "sim/MainThreadEvents.h"
#include "sim/Reconnection.h"
#include "sim/SimProfile.h"

namespace engine {
class Engine;
}

namespace sim {

class SimAdMob;

// A simulated full-screen AdMob ad: once shown it opens, records its impression, pays, and then
// (per the profile) is watched, closed early or tapped before it closes. From its open to its
// close it covers the app (`Application::Cover`), which loses focus and stands still meanwhile;
// its events wait for the app's loop (`SimAdMob::Raise`). It cannot open while the app is away.
template <class Base>
class SimFullScreenAd final : public Base, public std::enable_shared_from_this<SimFullScreenAd<Base>> {
 public:
  SimFullScreenAd(SimAdMob& network, const FormatProfile& profile, std::string unitId,
                  AdLedger::Format format)
      : network_(network), profile_(profile), unitId_(std::move(unitId)), format_(format) {}

  [[nodiscard]] bool CanShowAd() const override { return !destroyed_ && !shown_; }
  void Destroy() override { destroyed_ = true; }
  [[nodiscard]] std::string GetResponseInfo() const override;
  [[nodiscard]] bool destroyed() const { return destroyed_; }
  [[nodiscard]] bool shown() const { return shown_; }
  [[nodiscard]] const std::string& unitId() const { return unitId_; }

  // Interstitial and app-open ads.
  void Show();
  // Rewarded formats.
  void Show(std::function<void(const platform::Reward&)> onReward);

 private:
  void Play(std::function<void(const platform::Reward&)> onReward);
  void FailToOpen(platform::AdError error);
  // The ad's end as `plan` has it: the reward when earned, the close, the app uncovered.
  void Close(const ShowPlan& plan, int ledgerId,
             const std::function<void(const platform::Reward&)>& onReward);
  // The ad is up: its audience decides how it ends.
  void Hand(const ShowPlan& plan, int ledgerId, std::function<void(const platform::Reward&)> onReward);
  // Raises the event through the network (on the main loop once told to), unless destroyed by then.
  template <class... Args, class... Values>
  void Raise(engine::Event<Args...>& event, Values... values);

  SimAdMob& network_;
  const FormatProfile& profile_;
  std::string unitId_;
  AdLedger::Format format_;
  bool destroyed_ = false;
  bool shown_ = false;
};

using SimInterstitialAd = SimFullScreenAd<platform::InterstitialAd>;
using SimRewardedAd = SimFullScreenAd<platform::RewardedAd>;
using SimRewardedInterstitialAd = SimFullScreenAd<platform::RewardedInterstitialAd>;
using SimAppOpenAd = SimFullScreenAd<platform::AppOpenAd>;

// A simulated banner view: loads after the format's latency, fills or fails, pays its impression
// and is sometimes tapped.
class SimBannerView final : public platform::BannerView, public std::enable_shared_from_this<SimBannerView> {
 public:
  SimBannerView(SimAdMob& network, const FormatProfile& profile, std::string unitId, platform::AdSize size,
                platform::AdPosition position)
      : network_(network), profile_(profile), unitId_(std::move(unitId)), size_(size), position_(position) {}

  void LoadAd(const platform::AdRequest& request) override;
  void Destroy() override;
  [[nodiscard]] platform::AdSize GetAdSize() const override { return size_; }
  [[nodiscard]] platform::AdPosition GetPosition() const override { return position_; }

  [[nodiscard]] bool destroyed() const { return destroyed_; }
  [[nodiscard]] bool loaded() const { return loaded_; }
  [[nodiscard]] const std::string& unitId() const { return unitId_; }
  [[nodiscard]] const platform::AdRequest& lastRequest() const { return request_; }

 private:
  SimAdMob& network_;
  const FormatProfile& profile_;
  std::string unitId_;
  platform::AdSize size_;
  platform::AdPosition position_;
  platform::AdRequest request_;
  bool destroyed_ = false;
  bool loaded_ = false;
  int loads_ = 0;
  int ledgerId_ = 0;  // the impression on screen, 0 when none
  bool tapped_ = false;

  void CloseImpression();
  // The paid impression of load `load`, then, while the view stays, one per refresh.
  void PayImpression(int load, platform::AdValue value);
  friend class SimAdMob;
};

// AdMob with the behaviour of the profile's "admob" section. Every answer comes after the format's
// latency; every draw comes from the network's own seeded dice. Without a connection nothing loads,
// views do not refresh, and the paid event of an ad shown from the cache waits for the connection.
class SimAdMob final : public platform::AdMob {
 public:
  SimAdMob(engine::Engine& engine, std::shared_ptr<SimProfile> profile,
           std::shared_ptr<AdLedger> ledger = nullptr);

  void SetRaiseAdEventsOnMainThread(bool onMainThread) override { mainThreadEvents_ = onMainThread; }
  void Initialize(std::function<void()> onInitialized) override;
  void LoadInterstitialAd(const std::string& unitId, const platform::AdRequest& request,
                          platform::AdLoadCallback<platform::InterstitialAd> done) override;
  void LoadRewardedAd(const std::string& unitId, const platform::AdRequest& request,
                      platform::AdLoadCallback<platform::RewardedAd> done) override;
  void LoadRewardedInterstitialAd(const std::string& unitId, const platform::AdRequest& request,
                                  platform::AdLoadCallback<platform::RewardedInterstitialAd> done) override;
  void LoadAppOpenAd(const std::string& unitId, const platform::AdRequest& request,
                     platform::AdLoadCallback<platform::AppOpenAd> done) override;
  [[nodiscard]] std::shared_ptr<platform::BannerView> CreateBannerView(
      const std::string& unitId, platform::AdSize size, platform::AdPosition position) override;
  [[nodiscard]] platform::AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
      int width) const override;

  // For tests and tools.
  [[nodiscard]] bool initialized() const { return initialized_; }
  [[nodiscard]] bool mainThreadEvents() const { return mainThreadEvents_; }
  [[nodiscard]] int loadRequests(const std::string& unitId) const;
  [[nodiscard]] int shows() const { return shows_; }
  // The banner views created so far, oldest first.
  [[nodiscard]] const std::vector<std::shared_ptr<SimBannerView>>& bannerViews() const { return views_; }
  // The last full-screen ad handed out by a load, of any format.
  [[nodiscard]] std::shared_ptr<platform::FullScreenAd> lastLoadedAd() const { return lastLoaded_.lock(); }

  engine::Engine& engine() { return engine_; }
  AdLedger& ledger() { return *ledger_; }
  Reconnection& connection() { return connection_; }
  // Raises an ad event: on the main loop once the SDK has asked for that (see `MainThreadEvents`),
  // else at once, from the network's own answer.
  void Raise(std::function<void()> event);
  // What a load answers without a connection.
  static platform::AdError NoConnection();
  Dice& dice() { return dice_; }
  void CountShow() { ++shows_; }
  // Who decides how shown full-screen ads end (null: the profile's dice).
  void SetAudience(AdAudience* audience) { audience_ = audience; }
  [[nodiscard]] AdAudience* audience() const { return audience_; }

 private:
  template <class Ad, class Base>
  void Load(const std::string& unitId, const FormatProfile& f, AdLedger::Format format,
            platform::AdLoadCallback<Base> done);

  engine::Engine& engine_;
  std::shared_ptr<SimProfile> profile_;
  std::shared_ptr<AdLedger> ledger_;
  Dice dice_;
  bool initialized_ = false;
  bool mainThreadEvents_ = false;
  std::map<std::string, int> loadRequests_;
  int shows_ = 0;
  AdAudience* audience_ = nullptr;
  std::vector<std::shared_ptr<SimBannerView>> views_;
  std::weak_ptr<platform::FullScreenAd> lastLoaded_;
  MainThreadEvents events_;
  Reconnection connection_;
};

}  // namespace sim
