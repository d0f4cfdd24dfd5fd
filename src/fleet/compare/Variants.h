#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/compare/ArmsComparison.h"
#include "fleet/figures/Aggregate.h"
#include "fleet/figures/FleetFigures.h"
#include "fleet/life/GameSession.h"
#include "sim/AppInstance.h"
#include "sim/RemoteTemplate.h"

namespace fleet {

// The conditions that decided what an instance fetches from a template (each fetched key's condition),
// as places in the template's list of conditions, in that order; none when every value is a default.
[[nodiscard]] std::vector<std::size_t> DecidingConditions(const sim::RemoteTemplate& remote,
                                                          const sim::AppInstance& instance);

// The conditions that decided any of a player's fetches, one a session, each with the player's state
// at its start (custom signals change as the player goes on), in the template's order.
[[nodiscard]] std::vector<std::size_t> DecidingConditionsOf(const PlayerRow& row, const WorldInputs& inputs,
                                                            std::uint64_t runSeed);

// The players of a fleet whose values were decided by the same conditions: what one group of a live
// test of the template would be.
struct Variant {
  std::string name;  // "default" when no condition decided, else the conditions' names joined by " + "
  std::vector<std::string> conditions;  // in the template's order
  Aggregate players;                    // their rows, in player order
};

// A fleet played with a template, split into its variants. The reference, against which the others are
// compared, is the variant no condition decided, else the largest (the first of the largest).
struct VariantSplit {
  std::string templateVersion;    // the template's version number, "" when it has none
  std::vector<Variant> variants;  // the reference first, then by their conditions in the template's order
  bool referenceIsDefault = false;
  std::vector<std::size_t> variantOf;  // each row's place in `variants`, in the fleet's row order
};

// Each player's variant, read from the instances its sessions fetched with (DecidingConditionsOf): the
// inputs must hold the template and the population the fleet was played with.
[[nodiscard]] VariantSplit SplitByVariant(const Aggregate& fleet, const WorldInputs& inputs,
                                          std::uint64_t runSeed);

// The variants side by side: each one's own fleet figures, and each one after the reference against it
// with Welch's intervals, as unrelated groups of players are.
struct VariantsFigures {
  FleetSettings settings;
  std::string templateVersion;
  bool referenceIsDefault = false;
  struct Side {
    std::string name;
    std::vector<std::string> conditions;
    std::uint64_t players = 0;
  };
  std::vector<Side> variants;              // the reference first
  std::vector<FleetFigures> fleets;        // each variant's own figures, in the same order
  std::vector<ArmComparison> comparisons;  // every variant after the reference against it
};

[[nodiscard]] VariantsFigures CompareVariants(const VariantSplit& split, const FleetSettings& settings);

}  // namespace fleet
