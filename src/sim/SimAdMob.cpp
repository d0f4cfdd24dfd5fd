#include "sim/SimAdMob.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "sim/Latency.h"

namespace sim {

namespace {

constexpr double kOpenDelay = 0.05;  // a shown ad opens on the next frames, never inside Show
constexpr std::uint32_t kAdMobStream = 2;

platform::AdValue Micros(double units) {
  return {static_cast<std::int64_t>(std::llround(units * 1000000.0)), "USD", 1};
}

AdLedger::End EndOf(const ShowPlan& plan) {
  switch (plan.outcome) {
    case ShowPlan::Outcome::Watched:
      return AdLedger::End::Watched;
    case ShowPlan::Outcome::ClosedEarly:
      return AdLedger::End::ClosedEarly;
    case ShowPlan::Outcome::Tapped:
      return AdLedger::End::Tapped;
  }
  return AdLedger::End::Watched;
}

}  // namespace

template <class Base>
std::string SimFullScreenAd<Base>::GetResponseInfo() const {
  return "{ \"ResponseId\": \"sim-" + unitId_ + "\", \"MediationAdapterClassName\": \"sim.AdMobAdapter\" }";
}

template <class Base>
template <class... Args, class... Values>
void SimFullScreenAd<Base>::Raise(engine::Event<Args...>& event, Values... values) {
  network_.Raise([self = this->shared_from_this(), &event, values...] {
    if (!self->destroyed_) event.Invoke(values...);
  });
}

template <class Base>
void SimFullScreenAd<Base>::Show() {
  Play(nullptr);
}

template <class Base>
void SimFullScreenAd<Base>::Show(std::function<void(const platform::Reward&)> onReward) {
  Play(std::move(onReward));
}

template <class Base>
void SimFullScreenAd<Base>::Play(std::function<void(const platform::Reward&)> onReward) {
  auto self = this->shared_from_this();
  engine::Engine& e = network_.engine();
  if (!CanShowAd()) {
    AnswerAfter(e, kOpenDelay, [self] {
      self->Raise(self->OnAdFullScreenContentFailed, platform::AdError{1, "The ad has already been shown."});
    });
    return;
  }
  shown_ = true;
  network_.CountShow();
  const ShowPlan plan = network_.dice().Plan(profile_);
  if (plan.displayFails) {
    AnswerAfter(e, kOpenDelay, [self] {
      self->FailToOpen(platform::AdError{2, "Simulated display failure."});
    });
    return;
  }
  auto ledgerId = std::make_shared<int>(0);
  AnswerAfter(e, kOpenDelay, [self, ledgerId, plan, onReward, value = Micros(plan.value)] {
    if (self->network_.engine().application().away()) {
      // The player left before the ad's activity came up: it cannot start from the background.
      self->FailToOpen(platform::AdError{0, "The app is in the background."});
      return;
    }
    AdLedger& ledger = self->network_.ledger();
    *ledgerId = ledger.Open(AdLedger::Network::AdMob, self->format_, self->unitId_);
    self->network_.engine().application().Cover();
    self->Raise(self->OnAdFullScreenContentOpened);
    self->Raise(self->OnAdImpressionRecorded);
    // A cached ad shows without a connection; its paid event needs one, and it comes even if the ad
    // has been destroyed since: the impression was made. It is earned when reported: one the
    // network never hears of before the app ends is never paid.
    self->network_.connection().WhenOnline([self, value, id = *ledgerId] {
      self->network_.ledger().Pay(id, value.Value, value.CurrencyCode);
      self->network_.Raise([self, value] { self->OnAdPaid.Invoke(value); });
    });
    if (self->network_.audience()) self->Hand(plan, *ledgerId, onReward);
  });
  if (network_.audience()) return;  // the person in front of it decides, once it is up
  if (plan.outcome == ShowPlan::Outcome::Tapped)
    AnswerAfter(e, kOpenDelay + plan.clickAt, [self, ledgerId] {
      if (*ledgerId != 0) self->Raise(self->OnAdClicked);
    });
  AnswerAfter(e, kOpenDelay + plan.closeAt, [self, plan, ledgerId, onReward = std::move(onReward)] {
    if (*ledgerId != 0) self->Close(plan, *ledgerId, onReward);  // else it never opened
  });
}

template <class Base>
void SimFullScreenAd<Base>::Close(const ShowPlan& plan, int ledgerId,
                                  const std::function<void(const platform::Reward&)>& onReward) {
  auto self = this->shared_from_this();
  const int times = plan.repeatEvents ? 2 : 1;
  AdLedger& ledger = network_.ledger();
  if (plan.rewarded() && onReward && !destroyed_) ledger.Reward(ledgerId);
  if (!destroyed_) ledger.Close(ledgerId, EndOf(plan));
  if (plan.rewarded() && onReward)
    for (int i = 0; i < times; ++i)
      network_.Raise([self, onReward] {
        if (!self->destroyed_) onReward(platform::Reward{"Reward", 1});
      });
  for (int i = 0; i < times; ++i) Raise(this->OnAdFullScreenContentClosed);
  network_.engine().application().Uncover();  // the ad's activity is gone, destroyed or not
}

template <class Base>
void SimFullScreenAd<Base>::Hand(const ShowPlan& plan, int ledgerId,
                                 std::function<void(const platform::Reward&)> onReward) {
  auto self = this->shared_from_this();
  const ScreenAd ad{AdLedger::Network::AdMob, format_, profile_.duration, onReward != nullptr};
  auto closed = std::make_shared<bool>(false);
  network_.audience()->Opened(
      ad, [self] { self->Raise(self->OnAdClicked); },
      [self, plan, ledgerId, closed, onReward = std::move(onReward)](ShowPlan::Outcome outcome) {
        if (*closed) return;
        *closed = true;
        ShowPlan chosen = plan;
        chosen.outcome = outcome;
        self->Close(chosen, ledgerId, onReward);
      });
}

template <class Base>
void SimFullScreenAd<Base>::FailToOpen(platform::AdError error) {
  network_.ledger().Failed(AdLedger::Network::AdMob, format_, unitId_);
  Raise(this->OnAdFullScreenContentFailed, std::move(error));
}

template class SimFullScreenAd<platform::InterstitialAd>;
template class SimFullScreenAd<platform::RewardedAd>;
template class SimFullScreenAd<platform::RewardedInterstitialAd>;
template class SimFullScreenAd<platform::AppOpenAd>;

void SimBannerView::CloseImpression() {
  if (ledgerId_ != 0)
    network_.ledger().Close(ledgerId_, tapped_ ? AdLedger::End::Tapped : AdLedger::End::Watched);
  ledgerId_ = 0;
  tapped_ = false;
}

void SimBannerView::Destroy() {
  if (!destroyed_) CloseImpression();
  destroyed_ = true;
}

void SimBannerView::PayImpression(int load, platform::AdValue value) {
  if (destroyed_ || load != loads_) return;
  auto self = shared_from_this();
  engine::Engine& e = network_.engine();
  const bool refreshing = ledgerId_ != 0;
  if (refreshing && (e.application().standsStill() || !network_.connection().online())) {
    // Behind a full-screen ad or away from the app nothing is seen, and offline nothing comes; the
    // view refreshes once the app is back and online.
    AnswerAfter(e, profile_.refresh, [self, load, value] { self->PayImpression(load, value); });
    return;
  }
  CloseImpression();
  const bool mrec = size_ == platform::kAdSizeMediumRectangle;
  AdLedger& ledger = network_.ledger();
  ledgerId_ = ledger.Open(AdLedger::Network::AdMob, mrec ? AdLedger::Format::MRec : AdLedger::Format::Banner,
                          unitId_);
  ledger.Pay(ledgerId_, value.Value, value.CurrencyCode);
  network_.Raise([self, value] {
    if (!self->destroyed_) self->OnAdPaid.Invoke(value);
  });
  if (profile_.refresh > 0)
    AnswerAfter(e, profile_.refresh, [self, load] {
      self->PayImpression(load, Micros(self->network_.dice().ImpressionValue(self->profile_)));
    });
}

void SimBannerView::LoadAd(const platform::AdRequest& request) {
  request_ = request;
  CloseImpression();
  const int load = ++loads_;
  auto self = shared_from_this();
  engine::Engine& e = network_.engine();
  const bool online = network_.connection().online();
  AnswerAfter(e, profile_.latency, [self, load, online, &e] {
    if (self->destroyed_ || load != self->loads_) return;
    if (!online || !self->network_.connection().online()) {
      self->network_.Raise([self] { self->OnBannerAdLoadFailed.Invoke(SimAdMob::NoConnection()); });
      return;
    }
    const bool filled = self->network_.dice().Chance(self->profile_.fill);
    const bool mrec = self->size_ == platform::kAdSizeMediumRectangle;
    self->network_.ledger().NoteLoad(AdLedger::Network::AdMob,
                                     mrec ? AdLedger::Format::MRec : AdLedger::Format::Banner, filled);
    if (!filled) {
      self->network_.Raise([self] { self->OnBannerAdLoadFailed.Invoke(platform::AdError{3, "No fill."}); });
      return;
    }
    self->loaded_ = true;
    self->network_.Raise([self] { self->OnBannerAdLoaded.Invoke(); });
    const ShowPlan plan = self->network_.dice().Plan(self->profile_);
    AnswerAfter(e, 0.5, [self, load, value = Micros(plan.value)] { self->PayImpression(load, value); });
    if (plan.outcome != ShowPlan::Outcome::Tapped) return;
    AnswerAfter(e, plan.clickAt, [self, load] {
      if (self->destroyed_ || load != self->loads_) return;
      self->tapped_ = true;
      self->network_.Raise([self] { self->OnAdFullScreenContentOpened.Invoke(); });
    });
    AnswerAfter(e, plan.clickAt + 5, [self, load] {
      if (!self->destroyed_ && load == self->loads_)
        self->network_.Raise([self] { self->OnAdFullScreenContentClosed.Invoke(); });
    });
  });
}

SimAdMob::SimAdMob(engine::Engine& engine, std::shared_ptr<SimProfile> profile,
                   std::shared_ptr<AdLedger> ledger)
    : engine_(engine),
      profile_(std::move(profile)),
      ledger_(ledger ? std::move(ledger) : std::make_shared<AdLedger>(engine)),
      dice_(profile_->seed, kAdMobStream),
      events_(engine),
      connection_(engine) {}

platform::AdError SimAdMob::NoConnection() {
  return {2, "Network error: no connection."};
}

void SimAdMob::Raise(std::function<void()> event) {
  if (mainThreadEvents_)
    events_.Raise(std::move(event));
  else
    event();
}

void SimAdMob::Initialize(std::function<void()> onInitialized) {
  AnswerAfter(engine_, profile_->admob.initLatency, [this, done = std::move(onInitialized)] {
    initialized_ = true;
    if (done) done();
  });
}

template <class Ad, class Base>
void SimAdMob::Load(const std::string& unitId, const FormatProfile& f, AdLedger::Format format,
                    platform::AdLoadCallback<Base> done) {
  ++loadRequests_[unitId];
  const bool online = connection_.online();
  AnswerAfter(engine_, f.latency, [this, &f, format, unitId, online, done = std::move(done)] {
    if (!online || !connection_.online()) {
      Raise([done] { done(nullptr, NoConnection()); });
      return;
    }
    const bool filled = dice_.Chance(f.fill);
    ledger_->NoteLoad(AdLedger::Network::AdMob, format, filled);
    if (!filled) {
      Raise([done] { done(nullptr, platform::AdError{3, "No fill."}); });
      return;
    }
    auto ad = std::make_shared<Ad>(*this, f, unitId, format);
    lastLoaded_ = ad;
    Raise([done, ad] { done(ad, std::nullopt); });
  });
}

void SimAdMob::LoadInterstitialAd(const std::string& unitId, const platform::AdRequest&,
                                  platform::AdLoadCallback<platform::InterstitialAd> done) {
  Load<SimInterstitialAd>(unitId, profile_->admob.interstitial, AdLedger::Format::Interstitial,
                          std::move(done));
}
void SimAdMob::LoadRewardedAd(const std::string& unitId, const platform::AdRequest&,
                              platform::AdLoadCallback<platform::RewardedAd> done) {
  Load<SimRewardedAd>(unitId, profile_->admob.rewarded, AdLedger::Format::Rewarded, std::move(done));
}
void SimAdMob::LoadRewardedInterstitialAd(const std::string& unitId, const platform::AdRequest&,
                                          platform::AdLoadCallback<platform::RewardedInterstitialAd> done) {
  Load<SimRewardedInterstitialAd>(unitId, profile_->admob.rewardedInterstitial,
                                  AdLedger::Format::RewardedInterstitial, std::move(done));
}
void SimAdMob::LoadAppOpenAd(const std::string& unitId, const platform::AdRequest&,
                             platform::AdLoadCallback<platform::AppOpenAd> done) {
  Load<SimAppOpenAd>(unitId, profile_->admob.appOpen, AdLedger::Format::AppOpen, std::move(done));
}

std::shared_ptr<platform::BannerView> SimAdMob::CreateBannerView(const std::string& unitId,
                                                                 platform::AdSize size,
                                                                 platform::AdPosition position) {
  const bool mrec = size == platform::kAdSizeMediumRectangle;
  auto view = std::make_shared<SimBannerView>(*this, mrec ? profile_->admob.mrec : profile_->admob.banner,
                                              unitId, size, position);
  views_.push_back(view);
  return view;
}

platform::AdSize SimAdMob::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) const {
  // Density-independent width of the screen at a typical phone density, and AdMob's height rule.
  const int w =
      width == platform::kAdSizeFullWidth ? static_cast<int>(engine_.device().width() / 2.625) : width;
  return {w, std::clamp(static_cast<int>(std::lround(w * 0.15)), 50, 90)};
}

int SimAdMob::loadRequests(const std::string& unitId) const {
  auto it = loadRequests_.find(unitId);
  return it == loadRequests_.end() ? 0 : it->second;
}

}  // namespace sim
