/*
 * Groups the players of a fleet by the set of template conditions that decided their fetched
 * values, then sets the groups side by side. SplitByVariant resolves the template again for each
 * row through DecidingConditionsOf, turns the distinct sets of condition places into variants, and
 * files each row under its own. It then moves the reference to the front. CompareVariants relies
 * on that order, measuring each later variant against the front one.
 */
#include "fleet/compare/Variants.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace fleet {

namespace {

constexpr const char* kDefaultName = "default";

// The conditions are joined in the order given, so "payers" and "tablet" become "payers + tablet".
std::string NameOf(const std::vector<std::string>& conditions, const std::set<std::string>& conditionNames) {
  if (conditions.empty())
    // A condition may itself be called "default"; the variant of no condition keeps a name of its own.
    return conditionNames.contains(kDefaultName) ? "no condition" : kDefaultName;
  std::string name;
  for (const std::string& c : conditions) name += (name.empty() ? "" : " + ") + c;
  return name;
}

// The place of the reference: the variant of no condition, else the first of the largest.
std::size_t ReferenceOf(const std::vector<std::vector<std::size_t>>& keys,
                        const std::vector<Variant>& variants) {
  // `keys` and `variants` run in parallel, so a place found in one holds for the other.
  for (std::size_t v = 0; v < keys.size(); ++v)
    if (keys[v].empty()) return v;
  // The strict comparison keeps the earlier of two equal groups: sizes 40, 70, 70 give place 1. An
  // empty split would also give 0, so the caller has to rule that out first.
  std::size_t largest = 0;
  for (std::size_t v = 1; v < variants.size(); ++v)
    if (variants[v].players.rows().size() > variants[largest].players.rows().size()) largest = v;
  return largest;
}

}  // namespace

std::vector<std::size_t> DecidingConditions(const sim::RemoteTemplate& remote,
                                            const sim::AppInstance& instance) {
  // Fetched values name their condition, while the result holds places, hence this lookup. Were a
  // name listed twice, emplace would keep its first place.
  std::map<std::string, std::size_t> place;
  for (std::size_t c = 0; c < remote.conditions().size(); ++c) place.emplace(remote.conditions()[c].name, c);
  // One condition can decide several keys. The set counts it once and returns the places
  // ascending, which is the template's order.
  std::set<std::size_t> deciding;
  for (const sim::RemoteTemplate::Fetched& f : remote.Resolve(instance))
    if (f.source == sim::RemoteTemplate::Fetched::Source::Condition) deciding.insert(place.at(f.condition));
  return {deciding.begin(), deciding.end()};
}

std::vector<std::size_t> DecidingConditionsOf(const PlayerRow& row, const WorldInputs& inputs,
                                              std::uint64_t runSeed) {
  const sim::RemoteTemplate& remote = *inputs.remoteTemplate;
  // Without sessions there is no fetch to read a state from, so the player is resolved once with
  // an empty state and still lands in a variant.
  if (row.sessions.empty())
    return DecidingConditions(remote, RemoteInstanceOf(inputs, runSeed, row.index, row.tier, {}));
  std::set<std::size_t> deciding;
  for (std::size_t s = 0; s < row.sessions.size(); ++s) {
    // Sessions are numbered from 1 here: row.sessions[0] is resolved as session 1.
    const FetchState state{static_cast<int>(s) + 1, row.sessions[s].day, row.sessions[s].chapter};
    for (std::size_t c :
         DecidingConditions(remote, RemoteInstanceOf(inputs, runSeed, row.index, row.tier, state)))
      deciding.insert(c);
  }
  return {deciding.begin(), deciding.end()};
}

VariantSplit SplitByVariant(const Aggregate& fleet, const WorldInputs& inputs, std::uint64_t runSeed) {
  // DecidingConditionsOf dereferences the template without a test of its own, so the check has to
  // come before the first row.
  if (!inputs.remoteTemplate || !inputs.population)
    throw std::invalid_argument("variants need the fleet's remote configuration template and population");
  const sim::RemoteTemplate& remote = *inputs.remoteTemplate;
  // Each player's deciding conditions, then the variants ordered by them (none first).
  std::vector<std::vector<std::size_t>> keyOf;
  keyOf.reserve(fleet.rows().size());
  for (const PlayerRow& row : fleet.rows()) keyOf.push_back(DecidingConditionsOf(row, inputs, runSeed));
  // keyOf stays in row order because each row's key is looked up again below; the copy is sorted
  // and stripped of repeats. Rows with {1}, {}, {0, 2}, {1} give the keys {}, {0, 2}, {1}.
  std::vector<std::vector<std::size_t>> keys(keyOf.begin(), keyOf.end());
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

  std::set<std::string> conditionNames;
  for (const auto& c : remote.conditions()) conditionNames.insert(c.name);
  std::vector<Variant> variants(keys.size());
  for (std::size_t v = 0; v < keys.size(); ++v) {
    for (std::size_t c : keys[v]) variants[v].conditions.push_back(remote.conditions()[c].name);
    variants[v].name = NameOf(variants[v].conditions, conditionNames);
  }
  std::vector<std::size_t> placeOfRow;
  placeOfRow.reserve(keyOf.size());
  for (std::size_t r = 0; r < keyOf.size(); ++r) {
    // Each row's key is among `keys`, so lower_bound lands on an equal one and never on the end.
    const auto v =
        static_cast<std::size_t>(std::lower_bound(keys.begin(), keys.end(), keyOf[r]) - keys.begin());
    placeOfRow.push_back(v);
    variants[v].players.Add(fleet.rows()[r]);
  }

  // The reference moves to the front; the others keep their order.
  VariantSplit split;
  split.templateVersion = remote.version();
  // A fleet without rows has no variants, and keys[reference] below would then read past the end.
  if (variants.empty()) return split;
  const std::size_t reference = ReferenceOf(keys, variants);
  split.referenceIsDefault = keys[reference].empty();
  std::vector<std::size_t> order{reference};
  for (std::size_t v = 0; v < variants.size(); ++v)
    if (v != reference) order.push_back(v);
  // The inverse of `order`. With three variants and the reference at 2, `order` is {2, 0, 1} and
  // newPlace is {1, 2, 0}.
  std::vector<std::size_t> newPlace(variants.size());
  for (std::size_t p = 0; p < order.size(); ++p) {
    newPlace[order[p]] = p;
    split.variants.push_back(std::move(variants[order[p]]));
  }
  // placeOfRow still holds places from before the reorder, so each is translated to its place in
  // split.variants.
  for (std::size_t v : placeOfRow) split.variantOf.push_back(newPlace[v]);
  return split;
}

VariantsFigures CompareVariants(const VariantSplit& split, const FleetSettings& settings) {
  VariantsFigures f;
  f.settings = settings;
  f.templateVersion = split.templateVersion;
  f.referenceIsDefault = split.referenceIsDefault;
  for (const Variant& v : split.variants) {
    // Each variant's figures are finalized for its own number of players; f.settings and the
    // comparisons keep the whole run's settings.
    FleetSettings own = settings;
    own.players = v.players.rows().size();
    f.variants.push_back({v.name, v.conditions, own.players});
    f.fleets.push_back(v.players.Finalize(own));
  }
  // Starting at 1 skips the reference, and with no variants the loop does not run, so front() is
  // not called on an empty list.
  for (std::size_t v = 1; v < split.variants.size(); ++v)
    f.comparisons.push_back(CompareHeadlines(split.variants[v].name, split.variants[v].players,
                                             split.variants.front().name, split.variants.front().players,
                                             settings, Pairing::Unpaired));
  return f;
}

}  // namespace fleet
