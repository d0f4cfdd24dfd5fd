#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/Max.h"
#include "sim/AdAudience.h"
#include "sim/AdLedger.h"
#include "sim/Reconnection.h"
#include "sim/SimProfile.h"

namespace engine {
class Engine;
}

namespace sim {

// AppLovin MAX with the behaviour of the profile's "max" section. Answers come on the main loop
// after the format's latency, except that with `maxRevenueOnBackgroundThread` every revenue event
// is raised from a thread of its own, as the real SDK may do; such a thread is joined at the end
// of the frame it started in, so its listeners run truly alongside the main loop but never outlive
// the frame. A full-screen ad covers the app from its display to its hide, as on the phone, and
// cannot come up while the app is away. Without a connection nothing loads, views do not refresh,
// and the revenue of an ad shown from the cache is reported once the connection is back.
class SimMax final : public platform::Max {
 public:
  SimMax(engine::Engine& engine, std::shared_ptr<SimProfile> profile,
         std::shared_ptr<AdLedger> ledger = nullptr);
  ~SimMax() override;
  SimMax(const SimMax&) = delete;
  SimMax& operator=(const SimMax&) = delete;

  void SetHasUserConsent(bool consent) override { consent_ = consent; }
  void SetUserId(const std::string& userId) override { userId_ = userId; }
  void InitializeSdk() override;
  [[nodiscard]] bool IsInitialized() const override { return initialized_; }
  void ShowMediationDebugger() override { mediationDebuggerShown_ = true; }
  void SetCreativeDebuggerEnabled(bool enabled) override { creativeDebugger_ = enabled; }

  void LoadInterstitial(const std::string& unitId) override { LoadFullScreen(Kind::Interstitial, unitId); }
  [[nodiscard]] bool IsInterstitialReady(const std::string& unitId) const override;
  void ShowInterstitial(const std::string& unitId, const std::string&, const std::string&) override {
    ShowFullScreen(Kind::Interstitial, unitId);
  }
  void LoadRewardedAd(const std::string& unitId) override { LoadFullScreen(Kind::Rewarded, unitId); }
  [[nodiscard]] bool IsRewardedAdReady(const std::string& unitId) const override;
  void ShowRewardedAd(const std::string& unitId, const std::string&, const std::string&) override {
    ShowFullScreen(Kind::Rewarded, unitId);
  }
  void LoadAppOpenAd(const std::string& unitId) override { LoadFullScreen(Kind::AppOpen, unitId); }
  [[nodiscard]] bool IsAppOpenAdReady(const std::string& unitId) const override;
  void ShowAppOpenAd(const std::string& unitId, const std::string&, const std::string&) override {
    ShowFullScreen(Kind::AppOpen, unitId);
  }

  void CreateBanner(const std::string& unitId, platform::MaxBannerPosition position) override;
  void SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                               const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& unitId, engine::Color color) override;
  void ShowBanner(const std::string& unitId) override { ShowView(Kind::Banner, unitId); }
  void HideBanner(const std::string& unitId) override;
  void DestroyBanner(const std::string& unitId) override { DestroyView(Kind::Banner, unitId); }
  void CreateMRec(const std::string& unitId, platform::MaxAdViewPosition position) override;
  void ShowMRec(const std::string& unitId) override { ShowView(Kind::MRec, unitId); }
  void HideMRec(const std::string& unitId) override;
  void DestroyMRec(const std::string& unitId) override { DestroyView(Kind::MRec, unitId); }

  // A banner or medium rectangle as the simulation holds it.
  struct View {
    platform::MaxBannerPosition position = platform::MaxBannerPosition::TopCenter;
    std::map<std::string, std::string> extras;
    engine::Color background;
    bool shown = false;
    bool loaded = false;
    int generation = 0;  // answers of a destroyed or re-created view are dropped
    int ledgerId = 0;    // the impression on screen, 0 when none
    bool tapped = false;
  };

  // For tests and tools.
  [[nodiscard]] bool hasUserConsent() const { return consent_; }
  [[nodiscard]] const std::string& userId() const { return userId_; }
  [[nodiscard]] bool mediationDebuggerShown() const { return mediationDebuggerShown_; }
  [[nodiscard]] bool creativeDebuggerEnabled() const { return creativeDebugger_; }
  [[nodiscard]] int loadRequests(const std::string& unitId) const;
  [[nodiscard]] int shows(const std::string& unitId) const;
  [[nodiscard]] const View* banner(const std::string& unitId) const;
  [[nodiscard]] const View* mrec(const std::string& unitId) const;
  // Revenue events raised from threads of their own so far.
  [[nodiscard]] int revenueThreads() const { return revenueThreads_; }
  // Who decides how shown full-screen ads end (null: the profile's dice).
  void SetAudience(AdAudience* audience) { audience_ = audience; }

 private:
  enum class Kind { Interstitial, Rewarded, AppOpen, Banner, MRec };
  struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
  };

  [[nodiscard]] const FormatProfile& ProfileOf(Kind k) const;
  platform::MaxAdEvents& EventsOf(Kind k);
  [[nodiscard]] platform::MaxAdInfo Info(Kind k, const std::string& unitId, double revenue = 0) const;
  void LoadFullScreen(Kind k, const std::string& unitId);
  void ShowFullScreen(Kind k, const std::string& unitId);
  // The shown ad's end as `plan` has it: reward, hidden event, the app uncovered.
  void CloseFullScreen(Kind k, const std::string& unitId, const ShowPlan& plan, int ledgerId);
  // The ad is up: its audience decides how it ends.
  void HandFullScreen(Kind k, const std::string& unitId, const ShowPlan& plan, int ledgerId);
  void ShowView(Kind k, const std::string& unitId);
  void HideView(Kind k, const std::string& unitId);
  void DestroyView(Kind k, const std::string& unitId);
  void RaiseRevenue(Kind k, const std::string& unitId, double value);
  void CloseViewImpression(View& v);
  [[nodiscard]] bool ViewAlive(Kind k, const std::string& unitId, int generation);
  // The paid impression of a loaded view, then, while it stays on screen, one per refresh.
  void PayView(Kind k, const std::string& unitId, int generation, double value, bool refreshing);
  [[nodiscard]] static AdLedger::Format FormatOf(Kind k);
  // What a load answers without a connection.
  [[nodiscard]] static platform::MaxErrorInfo NoConnection();
  void JoinRevenueThreads();
  std::map<std::string, View>& ViewsOf(Kind k) { return k == Kind::Banner ? banners_ : mrecs_; }

  engine::Engine& engine_;
  std::shared_ptr<SimProfile> profile_;
  std::shared_ptr<AdLedger> ledger_;
  AdAudience* audience_ = nullptr;
  Dice dice_;
  bool consent_ = false;
  bool initialized_ = false;
  bool initializing_ = false;
  bool mediationDebuggerShown_ = false;
  bool creativeDebugger_ = true;
  std::string userId_;
  std::map<std::pair<int, std::string>, FullScreenUnit> units_;
  std::map<std::string, int> loadRequests_, shows_;
  std::map<std::string, View> banners_, mrecs_;
  std::vector<std::thread> threads_;
  bool joinScheduled_ = false;
  int nextGeneration_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // routines of a replaced simulation stop
  int revenueThreads_ = 0;
  Reconnection connection_;
};

}  // namespace sim
