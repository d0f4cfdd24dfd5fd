#pragma once

#include <cstdint>
#include <string>

#include "fleet/life/Population.h"
#include "sim/AppInstance.h"

namespace fleet {

// The randomization id of a fleet's player: a pure function of the run seed and the player's index,
// so a player keeps its percent groups from one run of the fleet to the next.
[[nodiscard]] std::string PlayerRandomizationId(std::uint64_t runSeed, std::uint64_t player);

// The app instance the remote configuration service sees for a player of `tier`: its id, the
// platform, the app's version, and the tier's country and language (LocaleOfTier).
[[nodiscard]] sim::AppInstance PlayerInstance(std::uint64_t runSeed, std::uint64_t player,
                                              const Population::Tier& tier, std::string appVersion);

// A player's state when a session starts and fetches its remote configuration.
struct FetchState {
  int sessionNumber = 1;  // the session's number in the player's life, 1 for the first
  int daysPlaying = 0;    // the player's day n (0 on the install day)
  int chapter = 1;        // the highest chapter open, 1 to 10
};

// The custom signals the player's app sends with that fetch: "session_number", "days_playing",
// "chapter" and "tier" (the tier's name), as texts.
void AddFetchSignals(sim::AppInstance& instance, const FetchState& state, const Population::Tier& tier);

}  // namespace fleet
