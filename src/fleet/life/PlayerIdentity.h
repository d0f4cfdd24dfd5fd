#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fleet {

// Where a player of a population tier is, for the analytics export.
struct TierLocale {
  std::string country;   // ISO 3166-1 alpha-2, upper case
  std::string language;  // lower case, as devices report it
};

// A tier named by a two-letter code is that country. The default population's tiers stand for an
// example country each, one of the countries ad networks commonly rank in that tier: "tier1" the
// United States (US, en-us), "tier2" Spain (ES, es-es), "tier3" India (IN, en-in). Any other tier
// is in the United States.
[[nodiscard]] TierLocale LocaleOfTier(std::string_view tier);

}  // namespace fleet
