#pragma once

#include <string_view>
#include <vector>

#include "fleet/distribute/PartFile.h"
#include "fleet/figures/FleetFigures.h"

namespace fleet {

// What a run's worlds were given, part by part, with the digests its record keeps: an arm's own
// documents where `arm` names one that has them, the fleet's options for the rest.
[[nodiscard]] std::vector<ConfigurationDocument> ConfigurationOf(const RunRecord& run,
                                                                 std::string_view arm = {});

}  // namespace fleet
