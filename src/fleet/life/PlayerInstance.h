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

}  // namespace fleet
