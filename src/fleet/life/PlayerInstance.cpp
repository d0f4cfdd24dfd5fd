/*
 * Builds what remote configuration sees of one player: fixed facts first, then the signals, which
 * overwrite those of an earlier fetch on the same instance.
 */
#include "fleet/life/PlayerInstance.h"

#include "fleet/life/PlayerIdentity.h"

namespace fleet {

std::string PlayerRandomizationId(std::uint64_t runSeed, std::uint64_t player) {
  // The words between the numbers keep seed 1, player 23 apart from seed 12, player 3; rewording
  // this text can give players other ids and so other percent groups.
  return sim::RandomizationIdFor("howl fleet " + std::to_string(runSeed) + " player " +
                                 std::to_string(player));
}

sim::AppInstance PlayerInstance(std::uint64_t runSeed, std::uint64_t player, const Population::Tier& tier,
                                std::string appVersion) {
  sim::AppInstance instance;
  instance.randomizationId = PlayerRandomizationId(runSeed, player);
  const TierLocale locale = LocaleOfTier(tier.name);
  instance.country = locale.country;
  instance.language = locale.language;
  instance.version = std::move(appVersion);
  return instance;
}

void AddFetchSignals(sim::AppInstance& instance, const FetchState& state, const Population::Tier& tier) {
  instance.signals["session_number"] = std::to_string(state.sessionNumber);
  instance.signals["days_playing"] = std::to_string(state.daysPlaying);
  instance.signals["chapter"] = std::to_string(state.chapter);
  instance.signals["tier"] = tier.name;
}

}  // namespace fleet
