/*
 * Maps a country, written as its code or its English name in either case, to the name of a tier.
 * The constructor and FromJson both fill one map under upper-case keys, and TierOf upper-cases its
 * argument too, so stored keys and lookups have to go through Upper alike. A mapping read from
 * JSON replaces the built-in one instead of adding to it.
 */
#include "tune/CountryTiers.h"

#include <cctype>

#include "platform/BoundedJson.h"

namespace tune {

namespace {

// The tier3 rows give the same answer as an absent country would, but they let Find pair a code
// with its name, so a JSON file with one spelling of Brazil sets both.
struct Country {
  const char* code;
  const char* name;
  const char* tier;
};

// Tier 1: the markets with the highest eCPMs in mediation reports; tier 2: the next group.
const Country kCountries[] = {
    {"US", "United States", "tier1"},
    {"GB", "United Kingdom", "tier1"},
    {"CA", "Canada", "tier1"},
    {"AU", "Australia", "tier1"},
    {"DE", "Germany", "tier1"},
    {"JP", "Japan", "tier1"},
    {"KR", "South Korea", "tier1"},
    {"NO", "Norway", "tier1"},
    {"CH", "Switzerland", "tier1"},
    {"SE", "Sweden", "tier1"},
    {"DK", "Denmark", "tier1"},
    {"NL", "Netherlands", "tier1"},
    {"NZ", "New Zealand", "tier1"},
    {"FR", "France", "tier2"},
    {"ES", "Spain", "tier2"},
    {"IT", "Italy", "tier2"},
    {"BE", "Belgium", "tier2"},
    {"AT", "Austria", "tier2"},
    {"FI", "Finland", "tier2"},
    {"IE", "Ireland", "tier2"},
    {"IL", "Israel", "tier2"},
    {"SG", "Singapore", "tier2"},
    {"HK", "Hong Kong", "tier2"},
    {"TW", "Taiwan", "tier2"},
    {"AE", "United Arab Emirates", "tier2"},
    {"SA", "Saudi Arabia", "tier2"},
    {"PL", "Poland", "tier2"},
    {"PT", "Portugal", "tier2"},
    {"CZ", "Czechia", "tier2"},
    {"BR", "Brazil", "tier3"},
    {"IN", "India", "tier3"},
    {"MX", "Mexico", "tier3"},
    {"ID", "Indonesia", "tier3"},
    {"PH", "Philippines", "tier3"},
    {"TR", "Turkey", "tier3"},
    {"RU", "Russia", "tier3"},
    {"VN", "Vietnam", "tier3"},
    {"TH", "Thailand", "tier3"},
    {"EG", "Egypt", "tier3"},
    {"NG", "Nigeria", "tier3"},
    {"PK", "Pakistan", "tier3"},
    {"AR", "Argentina", "tier3"},
    {"CO", "Colombia", "tier3"},
    {"ZA", "South Africa", "tier3"},
    {"UA", "Ukraine", "tier3"},
};

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which a plain char of UTF-8 text can hold.
std::string Upper(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const Country* Find(std::string_view country) {
  const std::string key = Upper(country);
  for (const Country& c : kCountries)
    if (key == c.code || key == Upper(c.name)) return &c;
  return nullptr;
}

}  // namespace

CountryTiers::CountryTiers() {
  for (const Country& c : kCountries) {
    tiers_[c.code] = c.tier;
    tiers_[Upper(c.name)] = c.tier;
  }
}

std::optional<CountryTiers> CountryTiers::FromJson(std::string_view text, std::string& error) {
  const platform::BoundedJson doc = platform::ReadBoundedJson(text, {1u << 20, 4});
  if (!doc.ok()) return error = doc.error, std::nullopt;
  if (!doc.value.is_object() || doc.value.empty())
    return error = "expected an object of country to tier ({\"US\": \"tier1\", ...})", std::nullopt;
  CountryTiers tiers;
  // Without this the built-in entries would survive; a country the file leaves out is therefore
  // tier3, even US.
  tiers.tiers_.clear();
  for (const auto& [country, tier] : doc.value.items()) {
    if (!tier.is_string() || tier.get<std::string>().empty())
      return error = "the tier of " + country + " is not a name", std::nullopt;
    // The key as written is kept even for a country outside the table. For a known one, "Germany"
    // also sets DE and "de" also sets GERMANY; if a file gives both spellings, the one visited
    // last wins.
    tiers.tiers_[Upper(country)] = tier.get<std::string>();
    if (const Country* c = Find(country)) {
      tiers.tiers_[c->code] = tier.get<std::string>();
      tiers.tiers_[Upper(c->name)] = tier.get<std::string>();
    }
  }
  return tiers;
}

std::string CountryTiers::TierOf(std::string_view country) const {
  const auto it = tiers_.find(Upper(country));
  return it == tiers_.end() ? "tier3" : it->second;
}

}  // namespace tune
