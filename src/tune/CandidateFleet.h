#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "fleet/compare/Arms.h"
#include "fleet/figures/Aggregate.h"
#include "fleet/figures/FleetFigures.h"
#include "fleet/life/GameSession.h"
#include "fleet/life/Population.h"
#include "tune/Candidate.h"

namespace tune {

// Plays candidates on the same players: player i of every candidate has the same keyed draws, so
// candidates compare player by player, as the arms of a comparison do.
class CandidateFleet {
 public:
  virtual ~CandidateFleet() = default;
  // Players [first, first + count) of the run `settings` names, drawn from `population`, in every
  // candidate: one aggregate per candidate, in their order, rows in player order.
  [[nodiscard]] virtual std::vector<fleet::Aggregate> Play(const std::vector<const Candidate*>& candidates,
                                                           const fleet::FleetSettings& settings,
                                                           const fleet::Population& population,
                                                           std::uint64_t first, std::uint64_t count) = 0;
  // Player-lives played so far, over every candidate.
  [[nodiscard]] std::uint64_t lives() const { return lives_; }

 protected:
  std::uint64_t lives_ = 0;
};

// The real game on every worker: each candidate an arm whose worlds get its documents.
class GameFleet final : public CandidateFleet {
 public:
  // `world` gives what every candidate's worlds share (the networks' profile, the frame rate);
  // `sessions` replaces the real game (tests).
  GameFleet(fleet::WorldInputs world, int workers, fleet::Arms::SessionsFor sessions = {})
      : world_(std::move(world)), workers_(workers), sessions_(std::move(sessions)) {}

  std::vector<fleet::Aggregate> Play(const std::vector<const Candidate*>& candidates,
                                     const fleet::FleetSettings& settings,
                                     const fleet::Population& population, std::uint64_t first,
                                     std::uint64_t count) override;

 private:
  fleet::WorldInputs world_;
  int workers_;
  fleet::Arms::SessionsFor sessions_;
};

}  // namespace tune
