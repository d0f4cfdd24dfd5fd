/*
 * Plays the candidates as the arms of one comparison, so that the results line up with the input
 * by position.
 */
#include "tune/CandidateFleet.h"

#include <fmt/core.h>

namespace tune {

std::vector<fleet::Aggregate> GameFleet::Play(const std::vector<const Candidate*>& candidates,
                                              const fleet::FleetSettings& settings,
                                              const fleet::Population& population, std::uint64_t first,
                                              std::uint64_t count) {
  // Still one aggregate per candidate, left empty, so callers can index the result by candidate.
  if (candidates.empty() || count == 0) return std::vector<fleet::Aggregate>(candidates.size());
  std::vector<fleet::Arm> arms;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    fleet::Arm arm;
    arm.setup.name = fmt::format("c{}", i);
    arm.population = population;
    // The shared world is copied first; assigned later, it would overwrite the candidate's two
    // documents.
    arm.inputs = world_;
    arm.inputs.adsConfig = candidates[i]->adsConfig;
    arm.inputs.remoteValues = candidates[i]->remoteValues;
    arms.push_back(std::move(arm));
  }
  const fleet::Arms played(std::move(arms), settings, sessions_);
  lives_ += count * candidates.size();
  return played.Run(workers_, first, count);
}

}  // namespace tune
