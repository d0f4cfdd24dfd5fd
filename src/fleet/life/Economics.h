#pragma once

#include "sim/SimProfile.h"

namespace fleet {

// The simulated networks' behaviour a fleet starts from: eCPMs, fill and latency per format that
// follow published benchmarks for casual mobile games (the README names them). The population's
// tiers then scale eCPM and fill per player.
[[nodiscard]] sim::SimProfile DefaultEconomics();

}  // namespace fleet
