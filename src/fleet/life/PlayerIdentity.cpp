/*
 * Turns a tier's name into a country and language, testing for two letters first: "de" gives DE,
 * upper-cased, with the language fixed at "en-us".
 */
#include "fleet/life/PlayerIdentity.h"

#include <cctype>

namespace fleet {

TierLocale LocaleOfTier(std::string_view tier) {
  if (tier.size() == 2 && std::isalpha(static_cast<unsigned char>(tier[0])) &&
      std::isalpha(static_cast<unsigned char>(tier[1]))) {
    std::string code;
    for (char c : tier) code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {code, "en-us"};
  }
  if (tier == "tier2") return {"ES", "es-es"};
  if (tier == "tier3") return {"IN", "en-in"};
  return {"US", "en-us"};
}

}  // namespace fleet
