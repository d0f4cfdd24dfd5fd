#pragma once

#include <cstdint>
#include <string>

namespace app {

// About how long a fleet takes, told before it starts: "30000 player-days, about 7 min on 8 workers".
// `lives` counts each player once per arm; the threads are the workers that can be busy at once.
[[nodiscard]] std::string FleetEstimate(std::uint64_t lives, int days, std::uint64_t threads);

}  // namespace app
