#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tune {

// Which population tier a country's players belong to: a built-in mapping of the countries that
// mediation dashboards put in the first and second tiers (every other country is tier3), or one read
// from a file of {"COUNTRY": "TIER", ...} (ISO codes or the export's country names).
class CountryTiers {
 public:
  CountryTiers();
  // Reads {"US": "tier1", "Germany": "tier1", ...}; an error in one line, or nothing and `error` empty.
  [[nodiscard]] static std::optional<CountryTiers> FromJson(std::string_view text, std::string& error);

  // The tier of a country given as an ISO code or the export's English name; tier3 when unknown.
  [[nodiscard]] std::string TierOf(std::string_view country) const;
  // The UTC offset in hours of a country's main time zone, for the local hours of its sessions; 0 when
  // unknown.
  [[nodiscard]] static double UtcOffsetOf(std::string_view country);

 private:
  std::map<std::string, std::string> tiers_;  // upper-case code or name to tier
};

}  // namespace tune
