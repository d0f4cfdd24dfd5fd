/*
 * Lists a fleet's players as JSON and appends that list to a finished document of figures. Both
 * steps build blocks through InBlocks and join them in row order, so the result does not depend on
 * which block is done first.
 */
#include "fleet/output/PlayerList.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "fleet/figures/InParallel.h"
#include "fleet/life/PlayerInstance.h"

namespace fleet {

using Json = nlohmann::ordered_json;

namespace {

// A million players' entries take seconds to make and to write: blocks of them are made side by
// side and joined in order.
constexpr std::size_t kBlock = 8192, kWorkEach = 64;

}  // namespace

Json PlayersJson(const Aggregate& fleet, const Population& population, std::uint64_t runSeed,
                 const VariantSplit* split) {
  // variantOf is looked up by row position r, not by the player's index, so a split of a fleet of
  // another size would mislabel players or read past its end.
  if (split && split->variantOf.size() != fleet.rows().size())
    throw std::invalid_argument("the variants were split from another fleet");
  const auto& rows = fleet.rows();
  auto blocks =
      InBlocks<std::vector<Json>>(rows.size(), kBlock, kWorkEach, [&](std::size_t from, std::size_t to) {
        std::vector<Json> out;
        for (std::size_t r = from; r < to; ++r) {
          const PlayerRow& row = rows[r];
          Json p = {{"index", row.index},
                    {"randomization_id", PlayerRandomizationId(runSeed, row.index)},
                    {"tier", population.tiers.at(static_cast<std::size_t>(row.tier)).name}};
          if (split) p["variant"] = split->variants[split->variantOf[r]].name;
          out.push_back(std::move(p));
        }
        return out;
      });
  Json players = Json::array();
  players.get_ref<Json::array_t&>().reserve(rows.size());
  for (auto& block : blocks)
    for (Json& p : block) players.push_back(std::move(p));
  return players;
}

std::string WithPlayersText(const Json& doc, const Json& players) {
  if (!doc.is_object() || doc.empty() || doc.contains("players"))
    throw std::invalid_argument("the players go last in a document of figures");
  // An empty object dumps as "{}", without the line end that the erase below relies on, and would
  // leave a stray comma; that is why it is refused above.
  std::string text = doc.dump(2);
  text.erase(text.size() - 2);  // the closing "\n}"
  text += ",\n  \"players\": [";
  for (const std::string& block :
       InBlocks<std::string>(players.size(), kBlock, kWorkEach, [&](std::size_t from, std::size_t to) {
         std::string lines;
         for (std::size_t i = from; i < to; ++i) {
           // The test is on the index in the whole list, so only the very first player goes
           // without a comma. The block starting at 8192 opens with one, and the blocks can be
           // joined as they are.
           lines += i ? ",\n    " : "\n    ";
           lines += players[i].dump();
         }
         return lines;
       }))
    text += block;
  text += players.empty() ? "]\n}" : "\n  ]\n}";
  return text;
}

}  // namespace fleet
