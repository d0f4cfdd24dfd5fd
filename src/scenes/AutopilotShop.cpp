#include "engine/Button.h"
#include "game/customisation/WolfSelection.h"
#include "game/flow/SavedKeys.h"
#include "scenes/Autopilot.h"
#include "scenes/PlayDirectory.h"

// The customisation panel: buy a skin and a glow colour with the coins earned (on the visits the
// player buys looks), or unlock them with rewarded videos when the coins are short and the player
// takes the offer, then confirm and go to the open world (or go back, on a visit only to the shop).
namespace scenes {

namespace {

constexpr int kAdsForSkin = 2;  // the first reward of a visit unlocks nothing

bool IsShown(const engine::Ref<engine::GameObject>& o) {
  return o && o->activeInHierarchy();
}

int Balance(const engine::Engine& engine) {
  return game::SavedKeys::TotalCoins.Get(const_cast<engine::Engine&>(engine).prefs());
}

// The item to go for: the first one not yet owned that the balance pays for, else the first one
// not owned (for rewarded videos), else -1.
int Wanted(const std::vector<int>& prices, int balance, bool (*owned)(const engine::Engine&, int),
           const engine::Engine& engine) {
  int unowned = -1;
  for (int i = 0; i < static_cast<int>(prices.size()); ++i) {
    if (owned(engine, i)) continue;
    if (prices[static_cast<std::size_t>(i)] <= balance) return i;
    if (unowned < 0) unowned = i;
  }
  return unowned;
}

bool SkinOwned(const engine::Engine& engine, int i) {
  return game::SavedKeys::IsPurchased.Get(const_cast<engine::Engine&>(engine).prefs(), i) == 1;
}
bool GlowOwned(const engine::Engine& engine, int i) {
  return game::SavedKeys::TatIsPurchased.Get(const_cast<engine::Engine&>(engine).prefs(), i) == 1;
}

}  // namespace

void Autopilot::Customise(PlayDirectory& d) {
  game::WolfSelection* shop = d.customisation.get();
  if (!shop || !Ready()) return;
  if (shopStep_ == 0) {
    if (!ShopSkin(d)) return;
    shopStep_ = 1, adTries_ = 0, shopTarget_ = -1;
  }
  if (shopStep_ == 1) {
    if (!ShopGlow(d)) return;
    shopStep_ = 2;
  }
  if (shopOnly_) {
    SetObjective("leaving the shop", shop);
    Press(d.closeCustomisation.get());
    return;
  }
  SetObjective("confirming the look", shop);
  if (Press(d.confirm.get())) shopped_ = true;
}

// One step toward a new skin; true once the shown skin is owned and nothing more is to be had.
bool Autopilot::ShopSkin(PlayDirectory& d) {
  game::WolfSelection& shop = *d.customisation;
  if (shopTarget_ < 0) {
    shopTarget_ = Wanted(shop.prices, buyingLooks_ ? Balance(engine_) : -1, SkinOwned, engine_);
    if (shopTarget_ < 0) shopTarget_ = shop.SelectedMaterialIndex;  // every skin is owned
  }
  if (shop.SelectedMaterialIndex != shopTarget_) {
    SetObjective("browsing skins", &shop.SelectedMaterialIndex);
    Press(d.skinNext.get());
    return false;
  }
  if (!IsShown(shop.Lock)) return true;  // owned
  int price = shop.prices[static_cast<std::size_t>(shopTarget_)];
  if (buyingLooks_ && price <= Balance(engine_)) {
    SetObjective("buying a skin", &shop.prices);
    if (Press(d.skinBuy.get())) {
      coinsSpent_ += price;
      purchases_.push_back("skin " + shop.materials[static_cast<std::size_t>(shopTarget_)]->name() + " for " +
                           std::to_string(price) + " coins");
    }
    return false;
  }
  if (adTries_ < kAdsForSkin && Takes(d.skinBuyWithAd.get())) {
    SetObjective("unlocking a skin with videos", &shop.AdViewCount);
    if (Press(d.skinBuyWithAd.get())) ++adTries_, offeredAt_ = now();
    return false;
  }
  if (now() - offeredAt_ < 1) return false;  // the last reward is on its way
  if (!IsShown(shop.Lock)) {
    purchases_.push_back("skin " + shop.materials[static_cast<std::size_t>(shopTarget_)]->name() +
                         " unlocked with videos");
    return true;
  }
  shopTarget_ = 0;  // the videos did not pay: back to a skin that is owned
  adTries_ = 0;
  return false;
}

bool Autopilot::ShopGlow(PlayDirectory& d) {
  game::WolfSelection& shop = *d.customisation;
  if (shopTarget_ < 0) {
    shopTarget_ = Wanted(shop.TattoPrices, buyingLooks_ ? Balance(engine_) : -1, GlowOwned, engine_);
    if (shopTarget_ < 0) return true;
  }
  if (shop.index != shopTarget_) {
    SetObjective("picking a glow colour", &shop.index);
    Press(d.glowButtons[static_cast<std::size_t>(shopTarget_)].get());
    return false;
  }
  if (!IsShown(shop.TLock)) return true;
  int price = shop.TattoPrices[static_cast<std::size_t>(shopTarget_)];
  if (buyingLooks_ && price <= Balance(engine_)) {
    SetObjective("buying a glow colour", &shop.TattoPrices);
    if (Press(d.glowBuy.get())) {
      coinsSpent_ += price;
      purchases_.push_back("glow colour " + std::to_string(shopTarget_) + " for " + std::to_string(price) +
                           " coins");
    }
    return false;
  }
  if (adTries_ == 0 && Takes(d.glowBuyWithAd.get())) {
    SetObjective("unlocking a glow colour with a video", &shop.TLock);
    if (Press(d.glowBuyWithAd.get())) ++adTries_, offeredAt_ = now();
    return false;
  }
  if (now() - offeredAt_ < 1) return false;
  if (!IsShown(shop.TLock)) {
    purchases_.push_back("glow colour " + std::to_string(shopTarget_) + " unlocked with a video");
    return true;
  }
  shopTarget_ = 0;  // not paid: the first colour, which is owned
  return false;
}

}  // namespace scenes
