#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fleet/compare/Variants.h"
#include "fleet/figures/Aggregate.h"
#include "fleet/life/Population.h"

namespace fleet {

// Who each player of a fleet was, in row order: {index, randomization_id, tier (its name), and variant
// when the fleet was split by a template's conditions}.
[[nodiscard]] nlohmann::ordered_json PlayersJson(const Aggregate& fleet, const Population& population,
                                                 std::uint64_t runSeed, const VariantSplit* split = nullptr);

// `doc` as `dump(2)` writes it with `players` added as its last key, one player a line, so that a large
// fleet's list stays small and easy to read.
[[nodiscard]] std::string WithPlayersText(const nlohmann::ordered_json& doc,
                                          const nlohmann::ordered_json& players);

}  // namespace fleet
