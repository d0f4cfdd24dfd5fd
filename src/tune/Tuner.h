#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fleet/figures/Estimate.h"
#include "fleet/life/Population.h"
#include "tune/Candidate.h"
#include "tune/CandidateFleet.h"
#include "tune/SearchSpace.h"

namespace tune {

struct TuneOptions {
  std::uint64_t players = 1000;  // the full size the best candidates are played at
  int days = 14;
  std::uint64_t holdout = 2000;  // fresh players the recommendation is checked on
  std::size_t budget = 30;       // distinct candidates proposed, the base included
  std::uint64_t seed = 1;
  std::uint64_t minPlayers = 100;  // the smallest fleet a stage plays
  std::size_t batch = 5;           // candidates proposed together before the search hears of them
};

// A constraint as one candidate meets it or not, against the base on the same players.
struct ConstraintCheck {
  Constraint constraint;
  int day = 0;
  fleet::PairedEstimate figure;
  bool met = true;
  double violation = 0;  // how far past its bound, relative to the bound's scale; 0 when met
};

struct CandidateResult {
  Candidate candidate;
  std::uint64_t players = 0;        // the largest fleet it was played at
  fleet::PairedEstimate objective;  // against the base on those players
  std::vector<ConstraintCheck> constraints;
  bool feasible = true;
  double score = 0;  // the relative gain of the objective less the constraints' penalties
};

// One stage of the successive halving: how many candidates played how many players.
struct Stage {
  std::size_t candidates = 0;
  std::uint64_t players = 0;
};

// The recommendation replayed under a population the analyst cannot rule out.
struct RobustnessRow {
  std::string scenario;  // "fatigue halved"
  fleet::PairedEstimate objective;
  bool beatsBase = false;  // the interval of the difference lies above 0
};

enum class Verdict { Ship, KeepBase };

struct TuneResult {
  TuneOptions options;
  int objectiveDay = 0;
  std::string objectiveLabel;
  std::vector<CandidateResult> candidates;  // the base first, then in the order proposed
  std::vector<Stage> stages;
  std::size_t best = 0;  // the best candidate played at full size (0: the base)
  Verdict verdict = Verdict::KeepBase;
  std::string reason;
  // The best candidate and the base on the holdout's fresh players.
  std::uint64_t holdoutSeed = 0;
  fleet::PairedEstimate holdoutObjective;
  std::vector<ConstraintCheck> holdoutConstraints;
  // Players each side of a live (unpaired) test would need to confirm the holdout's effect at 80% power.
  std::optional<double> livePlayers;
  std::vector<RobustnessRow> robustness;
  std::uint64_t lives = 0;  // player-lives played in all
};

// The search: proposals from the global search on a small fleet, successive halving on the players
// (the better half of the candidates on twice as many, until the best few have the full fleet), the
// best candidate against the base on fresh players, and the recommendation replayed under other
// populations. Constraints enter as penalties on the value the search is told, and a candidate
// that breaks one is never recommended.
class Tuner {
 public:
  using Progress = std::function<void(const std::string& line)>;

  Tuner(const SearchSpace& space, const CandidateBuilder& builder, CandidateFleet& fleet,
        fleet::Population population, TuneOptions options, Progress progress = {});

  [[nodiscard]] TuneResult Run();

  // The populations of the robustness table: the fatigue strength halved and doubled, retention 20%
  // lower and higher.
  [[nodiscard]] static std::vector<std::pair<std::string, fleet::Population>> Alternatives(
      const fleet::Population& population);

 private:
  struct Played {
    std::size_t candidate;
    fleet::Aggregate rows;  // players [0, rows' count)
  };

  // The candidates to propose, the base included: the budget asked for, at most the space's size.
  [[nodiscard]] std::size_t Budget() const;
  [[nodiscard]] std::vector<Stage> Plan() const;
  void Propose(std::uint64_t players);
  void Extend(const std::vector<std::size_t>& which, std::uint64_t players);
  void Score(std::size_t candidate);
  [[nodiscard]] std::vector<ConstraintCheck> Check(const fleet::Aggregate& base,
                                                   const fleet::Aggregate& candidate,
                                                   const fleet::FleetSettings& settings) const;
  [[nodiscard]] std::vector<std::size_t> Ranked(const std::vector<std::size_t>& among) const;
  void Holdout();
  void Robustness();
  [[nodiscard]] fleet::FleetSettings Settings(std::uint64_t players, std::uint64_t seed) const;
  void Say(const std::string& line) const;

  const SearchSpace& space_;
  const CandidateBuilder& builder_;
  CandidateFleet& fleet_;
  fleet::Population population_;
  TuneOptions options_;
  Progress progress_;
  Proposer proposer_;
  TuneResult result_;
  std::vector<fleet::Aggregate> rows_;  // each candidate's players so far, by candidate
};

}  // namespace tune
