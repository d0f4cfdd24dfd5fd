#include "sim/SimMax.h"

#include <cmath>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Routine.h"
#include "sim/Latency.h"

namespace sim {

namespace {

constexpr double kOpenDelay = 0.05;
constexpr std::uint32_t kMaxStream = 1;
const char* const kFormatText[] = {"INTER", "REWARDED", "APPOPEN", "BANNER", "MREC"};
const char* const kServingNetworks[] = {"AppLovin", "Google AdMob", "Unity Ads", "Mintegral"};

engine::Routine JoinAtEndOfFrame(std::weak_ptr<int> alive, std::function<void()> join) {
  co_await engine::EndOfFrame{};
  if (!alive.expired()) join();
}

}  // namespace

SimMax::SimMax(engine::Engine& engine, std::shared_ptr<SimProfile> profile, std::shared_ptr<AdLedger> ledger)
    : engine_(engine),
      profile_(std::move(profile)),
      ledger_(ledger ? std::move(ledger) : std::make_shared<AdLedger>(engine)),
      dice_(profile_->seed, kMaxStream),
      connection_(engine) {}

platform::MaxErrorInfo SimMax::NoConnection() {
  return {-1009, "No Network"};
}

AdLedger::Format SimMax::FormatOf(Kind k) {
  switch (k) {
    case Kind::Interstitial:
      return AdLedger::Format::Interstitial;
    case Kind::Rewarded:
      return AdLedger::Format::Rewarded;
    case Kind::AppOpen:
      return AdLedger::Format::AppOpen;
    case Kind::Banner:
      return AdLedger::Format::Banner;
    case Kind::MRec:
      return AdLedger::Format::MRec;
  }
  return AdLedger::Format::Interstitial;
}

void SimMax::CloseViewImpression(View& v) {
  if (v.ledgerId != 0) ledger_->Close(v.ledgerId, v.tapped ? AdLedger::End::Tapped : AdLedger::End::Watched);
  v.ledgerId = 0;
  v.tapped = false;
}

SimMax::~SimMax() {
  alive_.reset();
  JoinRevenueThreads();
}

void SimMax::InitializeSdk() {
  if (initialized_ || initializing_) return;
  initializing_ = true;
  AnswerAfter(engine_, profile_->max.initLatency, [this] {
    initialized_ = true;
    initializing_ = false;
    OnSdkInitializedEvent.Invoke();
  });
}

const FormatProfile& SimMax::ProfileOf(Kind k) const {
  const NetworkProfile& n = profile_->max;
  switch (k) {
    case Kind::Interstitial:
      return n.interstitial;
    case Kind::Rewarded:
      return n.rewarded;
    case Kind::AppOpen:
      return n.appOpen;
    case Kind::Banner:
      return n.banner;
    case Kind::MRec:
      return n.mrec;
  }
  return n.interstitial;
}

platform::MaxAdEvents& SimMax::EventsOf(Kind k) {
  switch (k) {
    case Kind::Interstitial:
      return Interstitial;
    case Kind::Rewarded:
      return Rewarded;
    case Kind::AppOpen:
      return AppOpen;
    case Kind::Banner:
      return Banner;
    case Kind::MRec:
      return MRec;
  }
  return Interstitial;
}

platform::MaxAdInfo SimMax::Info(Kind k, const std::string& unitId, double revenue) const {
  platform::MaxAdInfo info;
  info.AdUnitIdentifier = unitId;
  info.AdFormat = kFormatText[static_cast<int>(k)];
  // The serving network follows from the unit, so one unit always reads the same in a run.
  info.NetworkName = kServingNetworks[std::hash<std::string>{}(unitId) % std::size(kServingNetworks)];
  info.NetworkPlacement = unitId + "-placement";
  info.CreativeIdentifier = "sim-creative";
  info.Revenue = revenue;
  info.RevenuePrecision = "exact";
  return info;
}

void SimMax::LoadFullScreen(Kind k, const std::string& unitId) {
  ++loadRequests_[unitId];
  FullScreenUnit& u = units_[{static_cast<int>(k), unitId}];
  if (u.loading || u.ready) return;  // MAX ignores a load while one is loading or loaded
  u.loading = true;
  const bool online = connection_.online();
  AnswerAfter(engine_, ProfileOf(k).latency, [this, k, unitId, online] {
    FullScreenUnit& unit = units_[{static_cast<int>(k), unitId}];
    unit.loading = false;
    if (!online || !connection_.online()) {
      EventsOf(k).OnAdLoadFailedEvent.Invoke(unitId, NoConnection());
      return;
    }
    const bool filled = dice_.Chance(ProfileOf(k).fill);
    ledger_->NoteLoad(AdLedger::Network::Max, FormatOf(k), filled);
    if (!filled) {
      EventsOf(k).OnAdLoadFailedEvent.Invoke(unitId, platform::MaxErrorInfo{204, "No Fill"});
      return;
    }
    unit.ready = true;
    EventsOf(k).OnAdLoadedEvent.Invoke(unitId, Info(k, unitId));
  });
}

bool SimMax::IsInterstitialReady(const std::string& unitId) const {
  auto it = units_.find({static_cast<int>(Kind::Interstitial), unitId});
  return it != units_.end() && it->second.ready;
}
bool SimMax::IsRewardedAdReady(const std::string& unitId) const {
  auto it = units_.find({static_cast<int>(Kind::Rewarded), unitId});
  return it != units_.end() && it->second.ready;
}
bool SimMax::IsAppOpenAdReady(const std::string& unitId) const {
  auto it = units_.find({static_cast<int>(Kind::AppOpen), unitId});
  return it != units_.end() && it->second.ready;
}

void SimMax::ShowFullScreen(Kind k, const std::string& unitId) {
  ++shows_[unitId];
  FullScreenUnit& u = units_[{static_cast<int>(k), unitId}];
  const platform::MaxAdInfo info = Info(k, unitId);
  if (!u.ready) {
    AnswerAfter(engine_, kOpenDelay, [this, k, unitId, info] {
      EventsOf(k).OnAdDisplayFailedEvent.Invoke(unitId, platform::MaxErrorInfo{-24, "Ad not ready"}, info);
    });
    return;
  }
  u.ready = false;
  const ShowPlan plan = dice_.Plan(ProfileOf(k));
  if (plan.displayFails) {
    AnswerAfter(engine_, kOpenDelay, [this, k, unitId, info] {
      ledger_->Failed(AdLedger::Network::Max, FormatOf(k), unitId);
      EventsOf(k).OnAdDisplayFailedEvent.Invoke(
          unitId, platform::MaxErrorInfo{-23, "Simulated display failure"}, info);
    });
    return;
  }
  auto ledgerId = std::make_shared<int>(0);
  AnswerAfter(engine_, kOpenDelay, [this, k, unitId, info, ledgerId, plan, value = plan.value] {
    if (engine_.application().away()) {
      // The player left before the ad's activity came up: it cannot start from the background.
      ledger_->Failed(AdLedger::Network::Max, FormatOf(k), unitId);
      EventsOf(k).OnAdDisplayFailedEvent.Invoke(
          unitId, platform::MaxErrorInfo{-23, "The app is in the background"}, info);
      return;
    }
    *ledgerId = ledger_->Open(AdLedger::Network::Max, FormatOf(k), unitId);
    engine_.application().Cover();
    EventsOf(k).OnAdDisplayedEvent.Invoke(unitId, info);
    // A cached ad shows without a connection; its revenue is reported, and earned, once there is
    // one: an impression the network never hears of before the app ends is never paid.
    connection_.WhenOnline([this, k, unitId, value, id = *ledgerId] {
      ledger_->Pay(id, std::llround(value * 1e6), "USD");
      RaiseRevenue(k, unitId, value);
    });
    if (audience_) HandFullScreen(k, unitId, plan, *ledgerId);
  });
  if (audience_) return;  // the person in front of it decides, once it is up
  if (plan.outcome == ShowPlan::Outcome::Tapped)
    AnswerAfter(engine_, kOpenDelay + plan.clickAt, [this, k, unitId, info, ledgerId] {
      if (*ledgerId != 0) EventsOf(k).OnAdClickedEvent.Invoke(unitId, info);
    });
  AnswerAfter(engine_, kOpenDelay + plan.closeAt, [this, k, unitId, plan, ledgerId] {
    if (*ledgerId != 0) CloseFullScreen(k, unitId, plan, *ledgerId);  // else it never opened
  });
}

void SimMax::CloseFullScreen(Kind k, const std::string& unitId, const ShowPlan& plan, int ledgerId) {
  const platform::MaxAdInfo info = Info(k, unitId);
  const int times = plan.repeatEvents ? 2 : 1;
  if (k == Kind::Rewarded && plan.rewarded()) ledger_->Reward(ledgerId);
  ledger_->Close(ledgerId, plan.outcome == ShowPlan::Outcome::Watched       ? AdLedger::End::Watched
                           : plan.outcome == ShowPlan::Outcome::ClosedEarly ? AdLedger::End::ClosedEarly
                                                                            : AdLedger::End::Tapped);
  if (k == Kind::Rewarded && plan.rewarded())
    for (int i = 0; i < times; ++i)
      EventsOf(k).OnAdReceivedRewardEvent.Invoke(unitId, platform::MaxReward{"Reward", 1}, info);
  for (int i = 0; i < times; ++i) EventsOf(k).OnAdHiddenEvent.Invoke(unitId, info);
  engine_.application().Uncover();
}

void SimMax::HandFullScreen(Kind k, const std::string& unitId, const ShowPlan& plan, int ledgerId) {
  const ScreenAd ad{AdLedger::Network::Max, FormatOf(k), ProfileOf(k).duration, k == Kind::Rewarded};
  auto closed = std::make_shared<bool>(false);
  std::weak_ptr<int> alive = alive_;
  audience_->Opened(
      ad,
      [this, alive, k, unitId] {
        if (alive.lock()) EventsOf(k).OnAdClickedEvent.Invoke(unitId, Info(k, unitId));
      },
      [this, alive, closed, k, unitId, plan, ledgerId](ShowPlan::Outcome outcome) {
        if (*closed || !alive.lock()) return;
        *closed = true;
        ShowPlan chosen = plan;
        chosen.outcome = outcome;
        CloseFullScreen(k, unitId, chosen, ledgerId);
      });
}

void SimMax::RaiseRevenue(Kind k, const std::string& unitId, double value) {
  const platform::MaxAdInfo info = Info(k, unitId, value);
  auto& event = EventsOf(k).OnAdRevenuePaidEvent;
  if (!profile_->maxRevenueOnBackgroundThread) {
    event.Invoke(unitId, info);
    return;
  }
  // The listeners are taken on the main thread; the thread only calls them.
  auto listeners = std::make_shared<std::decay_t<decltype(event)>>(event);
  threads_.emplace_back([listeners, unitId, info] { listeners->Invoke(unitId, info); });
  ++revenueThreads_;
  if (!joinScheduled_) {
    joinScheduled_ = true;
    (void)engine_.scheduler().Start(nullptr, JoinAtEndOfFrame(alive_, [this] { JoinRevenueThreads(); }));
  }
}

void SimMax::JoinRevenueThreads() {
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
  joinScheduled_ = false;
}

void SimMax::CreateBanner(const std::string& unitId, platform::MaxBannerPosition position) {
  View& v = banners_[unitId];
  v = View{};
  v.position = position;
  v.generation = ++nextGeneration_;
}

void SimMax::CreateMRec(const std::string& unitId, platform::MaxAdViewPosition position) {
  View& v = mrecs_[unitId];
  v = View{};
  v.position = position;
  v.generation = ++nextGeneration_;
}

void SimMax::SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                     const std::string& value) {
  if (auto it = banners_.find(unitId); it != banners_.end()) it->second.extras[key] = value;
}

void SimMax::SetBannerBackgroundColor(const std::string& unitId, engine::Color color) {
  if (auto it = banners_.find(unitId); it != banners_.end()) it->second.background = color;
}

void SimMax::ShowView(Kind k, const std::string& unitId) {
  auto& views = ViewsOf(k);
  auto it = views.find(unitId);
  if (it == views.end()) return;  // MAX logs and ignores a show of a view it does not have
  View& v = it->second;
  ++shows_[unitId];
  if (v.shown) return;
  v.shown = true;
  const int generation = v.generation;
  const bool online = connection_.online();
  AnswerAfter(engine_, ProfileOf(k).latency, [this, k, unitId, generation, online] {
    auto& all = ViewsOf(k);
    auto found = all.find(unitId);
    if (found == all.end() || found->second.generation != generation) return;
    if (!online || !connection_.online()) {
      EventsOf(k).OnAdLoadFailedEvent.Invoke(unitId, NoConnection());
      return;
    }
    const bool filled = dice_.Chance(ProfileOf(k).fill);
    ledger_->NoteLoad(AdLedger::Network::Max, FormatOf(k), filled);
    if (!filled) {
      EventsOf(k).OnAdLoadFailedEvent.Invoke(unitId, platform::MaxErrorInfo{204, "No Fill"});
      return;
    }
    found->second.loaded = true;
    const ShowPlan plan = dice_.Plan(ProfileOf(k));
    EventsOf(k).OnAdLoadedEvent.Invoke(unitId, Info(k, unitId));
    AnswerAfter(engine_, 0.5, [this, k, unitId, generation, value = plan.value] {
      PayView(k, unitId, generation, value, false);
    });
    if (plan.outcome == ShowPlan::Outcome::Tapped)
      AnswerAfter(engine_, plan.clickAt, [this, k, unitId, generation] {
        if (!ViewAlive(k, unitId, generation)) return;
        ViewsOf(k).find(unitId)->second.tapped = true;
        EventsOf(k).OnAdClickedEvent.Invoke(unitId, Info(k, unitId));
      });
  });
}

bool SimMax::ViewAlive(Kind k, const std::string& unitId, int generation) {
  auto& views = ViewsOf(k);
  auto f = views.find(unitId);
  return f != views.end() && f->second.generation == generation;
}

void SimMax::PayView(Kind k, const std::string& unitId, int generation, double value, bool refreshing) {
  if (!ViewAlive(k, unitId, generation)) return;
  View& view = ViewsOf(k).find(unitId)->second;
  const double refresh = ProfileOf(k).refresh;
  if (refreshing && !view.shown) return;  // a hidden view stops refreshing
  if (refreshing && (engine_.application().standsStill() || !connection_.online())) {
    AnswerAfter(engine_, refresh,
                [this, k, unitId, generation, value] { PayView(k, unitId, generation, value, true); });
    return;
  }
  CloseViewImpression(view);
  view.ledgerId = ledger_->Open(AdLedger::Network::Max, FormatOf(k), unitId);
  ledger_->Pay(view.ledgerId, std::llround(value * 1e6), "USD");
  RaiseRevenue(k, unitId, value);
  if (refresh > 0)
    AnswerAfter(engine_, refresh, [this, k, unitId, generation] {
      PayView(k, unitId, generation, dice_.ImpressionValue(ProfileOf(k)), true);
    });
}

void SimMax::HideView(Kind k, const std::string& unitId) {
  auto& views = ViewsOf(k);
  if (auto it = views.find(unitId); it != views.end()) {
    it->second.shown = false;
    CloseViewImpression(it->second);
  }
}
void SimMax::HideBanner(const std::string& unitId) {
  HideView(Kind::Banner, unitId);
}
void SimMax::HideMRec(const std::string& unitId) {
  HideView(Kind::MRec, unitId);
}

void SimMax::DestroyView(Kind k, const std::string& unitId) {
  if (!initialized_) throw std::runtime_error("MAX SDK is not initialized; call InitializeSdk first");
  auto& views = ViewsOf(k);
  if (auto it = views.find(unitId); it != views.end()) CloseViewImpression(it->second);
  views.erase(unitId);
}

int SimMax::loadRequests(const std::string& unitId) const {
  auto it = loadRequests_.find(unitId);
  return it == loadRequests_.end() ? 0 : it->second;
}
int SimMax::shows(const std::string& unitId) const {
  auto it = shows_.find(unitId);
  return it == shows_.end() ? 0 : it->second;
}
const SimMax::View* SimMax::banner(const std::string& unitId) const {
  auto it = banners_.find(unitId);
  return it == banners_.end() ? nullptr : &it->second;
}
const SimMax::View* SimMax::mrec(const std::string& unitId) const {
  auto it = mrecs_.find(unitId);
  return it == mrecs_.end() ? nullptr : &it->second;
}

}  // namespace sim
