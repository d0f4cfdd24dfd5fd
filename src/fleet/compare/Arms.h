#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fleet/distribute/Workers.h"
#include "fleet/figures/Aggregate.h"
#include "fleet/life/GameSession.h"

namespace fleet {

// One configuration of a comparison as the user names it: `NAME=ads=FILE,remote=FILE,profile=FILE,
// population=FILE`, each part optional (absent: the fleet's own option or default).
struct ArmSetup {
  std::string name;
  std::optional<std::string> ads, remote, profile, population;
};

// Reads `NAME=SETUP` (or a bare `NAME`: the fleet's own configuration). Names are 1 to 32 letters,
// digits, '_', '-' or '.', not starting with '.', so they are safe as folder and column names.
// Throws std::invalid_argument with a one-line message.
[[nodiscard]] ArmSetup ParseArmSetup(std::string_view text);
// Two or more arms with distinct names; throws std::invalid_argument otherwise.
void CheckArmSetups(const std::vector<ArmSetup>& arms);

// An arm ready to play: the population its players are drawn from and what each of its worlds is given.
struct Arm {
  ArmSetup setup;
  Population population;
  WorldInputs inputs;  // its population is the arm's own (set by Arms)
};

// Plays the same players in every arm: player i of each arm has the same keys, so wherever an arm does
// not change a draw, both arms see it, and the arms' figures can be compared player by player. A
// player's arms run one after the other in one task, so the work is the arms' fleets' work, spread
// over the workers the same way.
class Arms {
 public:
  // The session player of one arm's player (by default the real game: a GameSession).
  using SessionsFor = std::function<std::unique_ptr<SessionPlayer>(const Arm& arm)>;

  Arms(std::vector<Arm> arms, const FleetSettings& settings, SessionsFor sessions = {});
  Arms(const Arms&) = delete;
  Arms& operator=(const Arms&) = delete;

  [[nodiscard]] const std::vector<Arm>& arms() const { return arms_; }
  [[nodiscard]] const FleetSettings& settings() const { return settings_; }

  // One player's life in every arm, in the arms' order.
  [[nodiscard]] std::vector<PlayerRow> PlayPlayer(std::uint64_t player) const;
  // Every player in every arm on `workers` threads: one aggregate per arm, rows in player order.
  [[nodiscard]] std::vector<Aggregate> Run(int workers, const Workers::Progress& progress = {}) const;
  // The players [first, first + count) only (a shard's or a rank's block), started in `order` (places
  // in the block; empty: in index order); once `*stop` is true, only the players that were played (as
  // Workers does).
  [[nodiscard]] std::vector<Aggregate> Run(int workers, std::uint64_t first, std::uint64_t count,
                                           const Workers::Progress& progress = {},
                                           std::vector<std::uint64_t> order = {},
                                           const std::atomic<bool>* stop = nullptr) const;
  // A player's expected work over every arm (Life::ExpectedWorkMs of each arm's population).
  [[nodiscard]] double ExpectedWorkMs(std::uint64_t player) const;

 private:
  std::vector<Arm> arms_;
  FleetSettings settings_;
  SessionsFor sessions_;
};

}  // namespace fleet
