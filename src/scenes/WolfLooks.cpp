#include "scenes/WolfLooks.h"

#include <array>
#include <memory>
#include <string>

#include "engine/Material.h"

namespace scenes {

namespace {

struct Skin {
  const char* name;
  int price;
};
// The first skin is every player's from the start.
constexpr std::array kSkins{Skin{"Grey", 0},    Skin{"Timber", 300}, Skin{"Arctic", 500},
                            Skin{"Black", 800}, Skin{"Ember", 1200}, Skin{"Golden", 2000}};

struct Glow {
  engine::Color color;
  int price;
};
constexpr std::array kGlows{Glow{{1, 1, 1, 1}, 0}, Glow{{0.35f, 0.75f, 1, 1}, 150},
                            Glow{{1, 0.45f, 0.1f, 1}, 250}, Glow{{0.3f, 1, 0.4f, 1}, 400},
                            Glow{{0.7f, 0.3f, 1, 1}, 600}};

}  // namespace

WolfLooks MakeWolfLooks() {
  WolfLooks looks;
  for (const Skin& skin : kSkins) {
    looks.skins.push_back(std::make_shared<engine::Material>(std::string(skin.name) + "Body"));
    looks.furs.push_back(std::make_shared<engine::Material>(std::string(skin.name) + "Fur"));
    looks.skinPrices.push_back(skin.price);
  }
  for (const Glow& glow : kGlows) {
    looks.glowColors.push_back(glow.color);
    looks.glowPrices.push_back(glow.price);
  }
  return looks;
}

}  // namespace scenes
