#include "fleet/output/PlayerList.h"

#include <stdexcept>

#include "fleet/life/PlayerInstance.h"

namespace fleet {

using Json = nlohmann::ordered_json;

Json PlayersJson(const Aggregate& fleet, const Population& population, std::uint64_t runSeed,
                 const VariantSplit* split) {
  if (split && split->variantOf.size() != fleet.rows().size())
    throw std::invalid_argument("the variants were split from another fleet");
  Json players = Json::array();
  for (std::size_t r = 0; r < fleet.rows().size(); ++r) {
    const PlayerRow& row = fleet.rows()[r];
    Json p = {{"index", row.index},
              {"randomization_id", PlayerRandomizationId(runSeed, row.index)},
              {"tier", population.tiers.at(static_cast<std::size_t>(row.tier)).name}};
    if (split) p["variant"] = split->variants[split->variantOf[r]].name;
    players.push_back(std::move(p));
  }
  return players;
}

std::string WithPlayersText(const Json& doc, const Json& players) {
  if (!doc.is_object() || doc.empty() || doc.contains("players"))
    throw std::invalid_argument("the players go last in a document of figures");
  std::string text = doc.dump(2);
  text.erase(text.size() - 2);  // the closing "\n}"
  text += ",\n  \"players\": [";
  for (std::size_t i = 0; i < players.size(); ++i) text += (i ? ",\n    " : "\n    ") + players[i].dump();
  text += players.empty() ? "]\n}" : "\n  ]\n}";
  return text;
}

}  // namespace fleet
