#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "fleet/life/Life.h"
#include "fleet/life/PlayerInstance.h"
#include "scenes/trace/TraceWriter.h"
#include "sim/EventStore.h"
#include "sim/RemoteTemplate.h"
#include "sim/SimProfile.h"

namespace engine {
class Engine;
}

namespace fleet {

// What every world of a fleet is given: the configuration under test and the networks' behaviour.
struct WorldInputs {
  std::optional<std::string> adsConfig;  // the shipped ad configuration document, when replaced
  std::string remoteValues;              // remote values (JSON of key to value), empty for none
  // A remote configuration template in place of `remoteValues`, resolved for each player.
  std::shared_ptr<const sim::RemoteTemplate> remoteTemplate;
  std::string appVersion;   // what app.version conditions of the template compare
  sim::SimProfile profile;  // before the player's tier is applied
  const Population* population = nullptr;
  double frameRate = 30;
  bool detail = false;  // describe each session's ads and chapters in its outcome
  // Keep the analytics events of every session in the GameSession (for an export).
  bool keepEvents = false;
  scenes::trace::TraceWriter* trace = nullptr;  // each session recorded into it, when given (one player)
};

// The app instance the remote configuration service sees for a fleet's player of tier `tier` (an index
// into the population's tiers) at a fetch in `state`: its custom signals are the player's state then.
// The player's variant of a template is read from the instances of all its fetches.
[[nodiscard]] sim::AppInstance RemoteInstanceOf(const WorldInputs& inputs, std::uint64_t runSeed,
                                                std::uint64_t player, int tier, const FetchState& state);

// An analytics event a session sent, with the session's number in the player's life (1 for the first).
struct SessionEvent {
  int session = 0;
  sim::RecordedEvent event;
};

// A session as a whole launch of the real app: a fresh engine with the player's own store, scene 0
// with the SDK's launch, the autopilot playing by the player's traits, and the quit when the
// session's length is reached. Impressions and revenue come from what the simulated networks showed.
// One GameSession serves one player: it keeps the player's store from one session to the next.
class GameSession final : public SessionPlayer {
 public:
  explicit GameSession(const WorldInputs& inputs) : inputs_(inputs) {}

  SessionOutcome Play(const SessionPlan& plan, const PlayerTraits& traits,
                      const KeyedRandom& random) override;

  [[nodiscard]] const std::vector<engine::PlayerPrefs::Entry>& store() const { return store_; }
  // The analytics service's events of every session played, in order, when the inputs keep them.
  [[nodiscard]] const std::vector<SessionEvent>& events() const { return events_; }
  // Writes the player's store to `folder`/prefs.sqlite, as a device would keep it, for inspection
  // with `howl prefs list --data-dir folder`: whole or not at all, replacing the store there. The
  // caller holds the folder's lock. Throws std::runtime_error when it cannot.
  void WriteStore(const std::filesystem::path& folder) const;

 private:
  // Connection drops of the session, at the population's rate per hour of play.
  void PlanDrops(engine::Engine& engine, const SessionPlan& plan, const KeyedRandom& random) const;
  [[nodiscard]] sim::SimProfile ProfileFor(const PlayerTraits& traits, const SessionPlan& plan,
                                           const KeyedRandom& random) const;

  void KeepEvents(const sim::EventStore& store, int session, engine::Clock::TimePoint end);

  const WorldInputs& inputs_;
  std::vector<engine::PlayerPrefs::Entry> store_;
  std::vector<SessionEvent> events_;
};

}  // namespace fleet
