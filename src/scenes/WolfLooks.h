#pragma once

#include <vector>

#include "engine/Color.h"
#include "game/customisation/WolfLook.h"

namespace scenes {

// The wolf's looks, the same lists in the same order for the customisation panel and the open
// world: skins (a body with its fur), their prices, glow colours and their prices.
struct WolfLooks {
  game::MaterialList skins;
  game::MaterialList furs;
  std::vector<int> skinPrices;
  std::vector<engine::Color> glowColors;
  std::vector<int> glowPrices;
};

// Fresh materials for one scene (a scene owns its assets), named and ordered the same every time.
[[nodiscard]] WolfLooks MakeWolfLooks();

}  // namespace scenes
