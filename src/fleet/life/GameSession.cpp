#include "fleet/life/GameSession.h"

#include "fleet/life/PlayerInstance.h"

#include <fmt/core.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "engine/GameObject.h"
#include "engine/Runner.h"
#include "engine/WholeFile.h"
#include "fleet/life/ConnectionDrops.h"
#include "fleet/output/SessionTrace.h"
#include "game/GameStatics.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/flow/SavedKeys.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/SdkStatics.h"
#include "quintara/utils/ShippedResources.h"
#include "scenes/Playthrough.h"
#include "scenes/QuintaraAdsBackend.h"
#include "sim/Install.h"

namespace fleet {

namespace {

constexpr std::int64_t kEarlyAdMs = 60000;

engine::Clock::TimePoint RunStart() {
  return engine::Clock::TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 1 / 1}};
}

void Restore(engine::PlayerPrefs& prefs, const std::vector<engine::PlayerPrefs::Entry>& entries) {
  for (const auto& e : entries) {
    if (const int* i = std::get_if<int>(&e.value))
      prefs.SetInt(e.key, *i);
    else if (const float* f = std::get_if<float>(&e.value))
      prefs.SetFloat(e.key, *f);
    else
      prefs.SetString(e.key, std::get<std::string>(e.value));
  }
}

int Formatted(sim::AdLedger::Format f) {
  return static_cast<int>(f);
}
int Networked(sim::AdLedger::Network n) {
  return n == sim::AdLedger::Network::Max ? 0 : 1;
}
bool Rewarded(sim::AdLedger::Format f) {
  return f == sim::AdLedger::Format::Rewarded || f == sim::AdLedger::Format::RewardedInterstitial;
}

// The session's ad figures from the networks' own ledger; `menuAt` is when the menu first appeared
// (real seconds, negative when it never did).
void CountAds(const sim::AdLedger& ledger, double menuAt, SessionRow& row) {
  for (int f = 0; f < kFormats; ++f)
    for (auto n : {sim::AdLedger::Network::Max, sim::AdLedger::Network::AdMob}) {
      row.loads[f][Networked(n)] = ledger.loads(n, static_cast<sim::AdLedger::Format>(f));
      row.fills[f][Networked(n)] = ledger.fills(n, static_cast<sim::AdLedger::Format>(f));
    }
  double lastClose = -1;
  for (const sim::AdLedger::Entry& e : ledger.entries()) {
    if (e.end == sim::AdLedger::End::DisplayFailed) continue;
    const int f = Formatted(e.format), n = Networked(e.network);
    ++row.impressions[f][n];
    row.revenueMicros[f][n] += e.valueMicros;
    if (!e.fullScreen()) continue;
    ++row.fullScreen;
    if (menuAt >= 0 && e.openedAt >= menuAt && (e.openedAt - menuAt) * 1000 <= kEarlyAdMs) row.earlyAd = true;
    if (lastClose >= 0)
      row.gapsMs.push_back(static_cast<std::int32_t>(std::max(0.0, e.openedAt - lastClose) * 1000));
    if (e.closedAt >= 0) lastClose = e.closedAt;
    if (Rewarded(e.format) && e.rewardGranted) ++row.rewardedCompleted;  // the network granted it
  }
}

// The revenue paid after the first midnight following the session's start (`startMs` since the run's
// start, and the run starts at a midnight).
void SplitAtMidnight(const sim::AdLedger& ledger, std::int64_t startMs, SessionRow& row) {
  constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;
  const std::int64_t midnight = (startMs / kDayMs + 1) * kDayMs;
  for (const sim::AdLedger::Entry& e : ledger.entries())
    if (e.paidAt >= 0 && startMs + static_cast<std::int64_t>(e.paidAt * 1000) >= midnight)
      row.nextDayMicros[Formatted(e.format)] += e.valueMicros;
}

// Each ad the networks showed: when (seconds into the session), what, where, how it ended, its value.
void DescribeAds(const sim::AdLedger& ledger, std::vector<std::string>& lines) {
  for (const sim::AdLedger::Entry& e : ledger.entries())
    lines.push_back(fmt::format("{:7.1f} s  {:<22} {:<6} {:<14} ${:.4f}{}", e.openedAt,
                                sim::AdLedger::NameOf(e.format), sim::AdLedger::NameOf(e.network),
                                sim::AdLedger::NameOf(e.end), static_cast<double>(e.valueMicros) / 1e6,
                                e.rewardGranted ? "  reward" : ""));
}

// Keeps the SDK's lines that tell a session's place in the player's life (session and play day).
class LifeLines final : public engine::LogSink {
 public:
  explicit LifeLines(std::vector<std::string>& out) : out_(out) {}
  void Write(engine::LogLevel, std::string_view line) override {
    for (std::string_view wanted : {"User Play Day", "User Session No"})
      if (line.find(wanted) != std::string_view::npos) out_.emplace_back(line);
  }

 private:
  std::vector<std::string>& out_;
};

// The game's own requests, as the SDK's backend counted them, and the rewards it handed on; app-open
// ads are the SDK's own requests, as its decision record counted them (the launch's, and a return's
// that asked for one).
void CountRequests(const sim::AdDecisionRecorder& decisions, SessionRow& row) {
  for (const sim::AdDecision& d : decisions.decisions())
    if (d.format == kFormatNames[kAppOpen]) ++row.showRequests[kAppOpen];
  game::AdsManagerWrapper* ads = game::AdsManagerWrapper::Instance.get();
  auto* backend = ads ? dynamic_cast<scenes::QuintaraAdsBackend*>(ads->backend()) : nullptr;
  if (!backend) return;
  const auto& requests = backend->requests();
  auto count = [&](const char* name) {
    auto it = requests.find(name);
    return it == requests.end() ? 0 : it->second;
  };
  row.showRequests[kInterstitial] = count("interstitial");
  row.showRequests[1] = count("rewarded video");
  row.showRequests[5] = count("medium rectangle");
  row.rewardedTaken = row.showRequests[1];
  row.rewardedOffers = row.rewardedTaken;
  row.rewardsLost = std::max(0, row.rewardedCompleted - backend->rewardsDelivered());
}

}  // namespace

sim::AppInstance RemoteInstanceOf(const WorldInputs& inputs, std::uint64_t runSeed, std::uint64_t player,
                                  int tier, const FetchState& state) {
  const Population::Tier& t = inputs.population->tiers.at(static_cast<std::size_t>(tier));
  sim::AppInstance instance = PlayerInstance(runSeed, player, t, inputs.appVersion);
  AddFetchSignals(instance, state, t);
  return instance;
}

void GameSession::PlanDrops(engine::Engine& engine, const SessionPlan& plan,
                            const KeyedRandom& random) const {
  const double perSecond = inputs_.population->dropsPerHour / 3600.0;
  if (perSecond <= 0) return;
  std::vector<std::pair<double, double>> stretches;
  const double length = static_cast<double>(plan.lengthMs) / 1000.0;
  // A Poisson process of drops over the session, each 15 to 60 s long.
  double at = 0;
  for (std::uint64_t k = 1; k < 64; k += 2) {
    at += -std::log(1 - random.Uniform(plan.key, Purpose::Connection, k)) / perSecond;
    if (at >= length) break;
    stretches.emplace_back(at, 15 + 45 * random.Uniform(plan.key, Purpose::Connection, k + 1));
  }
  if (stretches.empty()) return;
  engine::GameObject& object = engine.world().CreateGameObject("ConnectionDrops");
  engine.world().DontDestroyOnLoad(object);
  object.AddComponent<ConnectionDrops>().stretches = std::move(stretches);
}

sim::SimProfile GameSession::ProfileFor(const PlayerTraits& traits, const SessionPlan& plan,
                                        const KeyedRandom& random) const {
  sim::SimProfile p = inputs_.profile;
  // A profile's own seed is mixed with the player and the session, never shared by all players.
  p.seed = static_cast<std::uint32_t>(
      KeyedRandom::Mix(inputs_.profile.seed ^ random.Bits(plan.key, Purpose::NetworkSeed)));
  const Population::Tier& tier = inputs_.population->tiers[static_cast<std::size_t>(traits.tier)];
  for (sim::NetworkProfile* n : {&p.admob, &p.max})
    for (sim::FormatProfile* f : {&n->interstitial, &n->rewarded, &n->rewardedInterstitial, &n->appOpen,
                                  &n->banner, &n->mrec, &n->native}) {
      f->ecpm *= tier.ecpm;
      f->fill = std::min(1.0, f->fill * tier.fill);
      const double rest = f->closeEarly + f->watch;
      f->tap = traits.tapAds;
      f->watch = rest * traits.watchToEnd;
      f->closeEarly = rest * (1 - traits.watchToEnd);
    }
  return p;
}

// What the device still holds at the quit goes with the upload the system runs once the device is
// online again, outside the app: at the session's end.
void GameSession::KeepEvents(const sim::EventStore& store, int session, engine::Clock::TimePoint end) {
  for (const sim::RecordedEvent& e : store.Of("firebase")) {
    events_.push_back({session, e});
    if (!e.stamp.sentAt) events_.back().event.stamp.sentAt = end;
  }
}

void GameSession::WriteStore(const std::filesystem::path& folder) const {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot make the folder " + folder.string());
  engine::PlayerPrefs prefs;  // in memory, then one file put in place whole
  Restore(prefs, store_);
  const std::filesystem::path file = folder / engine::PlayerPrefs::kFileName;
  for (const char* log : {"-wal", "-shm"})  // an earlier store's log would be read into this one
    std::filesystem::remove(file.string() + log, error);
  engine::WriteWhole(file, prefs.Serialized());
}

SessionOutcome GameSession::Play(const SessionPlan& plan, const PlayerTraits& traits,
                                 const KeyedRandom& random) {
  engine::Runner runner(random.Seed(plan.key, Purpose::WorldSeed));
  runner.SetFrameStep(1.0 / inputs_.frameRate);
  engine::Engine& engine = runner.engine();
  engine.prefs().OpenInMemory();
  Restore(engine.prefs(), store_);
  engine.clock().SetUtcNow(RunStart() + std::chrono::milliseconds{plan.startMs});
  engine.device().SetSystemMemorySize(traits.memoryMb);
  // A launch is a new process: nothing of an earlier world on this thread survives into it.
  game::ResetStatics();
  quintara::ResetStatics();
  if (inputs_.adsConfig) quintara::ReplaceShippedResource("AdsConfig", *inputs_.adsConfig);
  const sim::Simulation simulation = sim::Install(engine, ProfileFor(traits, plan, random));
  SessionOutcome out;
  out.row.chapter = std::clamp(game::SavedKeys::UnlockedLevels.Get(engine.prefs()), 1, kChapters);
  if (inputs_.remoteTemplate)
    simulation.remoteConfig->LoadTemplate(
        *inputs_.remoteTemplate, RemoteInstanceOf(inputs_, random.runSeed(), random.player(), traits.tier,
                                                  {plan.number, plan.day, out.row.chapter}));
  else if (!inputs_.remoteValues.empty())
    (void)simulation.remoteConfig->LoadValuesJson(inputs_.remoteValues);
  if (plan.offline)
    engine.application().SetInternetReachability(engine::NetworkReachability::NotReachable);
  else
    PlanDrops(engine, plan, random);

  if (inputs_.detail) engine.log().AddSink<LifeLines>(out.detail);
  double menuAt = -1;
  engine.scenes().sceneLoaded.AddListener([&](const engine::Scene& scene) {
    if (menuAt < 0 && scene.buildIndex == 1) menuAt = engine.time().unscaledTime();
  });
  scenes::PlayRequest request;
  request.sessionSeconds = static_cast<double>(plan.lengthMs) / 1000.0;
  request.rewardedCompletes = random.Chance(traits.watchToEnd, plan.key, Purpose::Behaviour, 0);
  // The story from the saved chapter, then replays, the shop and the open world until the quit.
  request.behaviour = {.pace = traits.pace,
                       .skill = traits.skill,
                       .takeRewarded = traits.takeRewarded,
                       .buyLooks = traits.buyLooks,
                       .playOn = true,
                       .seed = random.Bits(plan.key, Purpose::Behaviour, 1)};
  scenes::Playthrough playthrough(runner, request);
  SessionTrace trace(inputs_.trace, engine, simulation, plan, traits, request.rewardedCompletes);
  const scenes::PlaySummary summary = playthrough.Run();
  trace.Finish();

  out.row.lengthMs = static_cast<std::int64_t>(engine.time().unscaledTime() * 1000);
  CountAds(*simulation.ledger, menuAt, out.row);
  SplitAtMidnight(*simulation.ledger, plan.startMs, out.row);
  CountRequests(*simulation.decisions, out.row);
  out.row.rewardedOffers += summary.offersDeclined;  // offers seen: those taken and those declined
  for (const scenes::ChapterPlay& p : summary.plays) {
    if (p.won) out.chaptersWon.push_back(p.chapter);
    if (inputs_.detail) out.detail.push_back(fmt::format("chapter {} {}", p.chapter, p.won ? "won" : "lost"));
  }
  if (inputs_.detail) DescribeAds(*simulation.ledger, out.detail);
  for (const sim::RecordedEvent& e : simulation.events->events())
    if (e.name.rfind("AdLTV_OneDay_", 0) == 0) out.eventsFired.push_back(e.name);
  if (inputs_.keepEvents) KeepEvents(*simulation.events, plan.number, engine.clock().UtcNow());
  store_ = engine.prefs().Entries();
  quintara::RestoreShippedResources();
  return out;
}

}  // namespace fleet
