#include "game/customisation/WolfSelection.h"

#include <string>

#include "engine/Engine.h"
#include "game/SceneObjects.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/customisation/CoinBarPulse.h"
#include "game/flow/SavedKeys.h"

namespace game {

namespace {
constexpr int kOpenWorldScene = 3;
constexpr int kSkinRewardsNeeded = 2;

int Count(const MaterialList& list) {
  return static_cast<int>(list.size());
}

// One step through a list of `count`, wrapping at both ends; an empty list stays at 0.
int Stepped(int current, int step, int count) {
  if (count <= 0) return 0;
  return ((current + step) % count + count) % count;
}

std::string Price(int coins) {
  return "$" + std::to_string(coins);
}
}  // namespace

void WolfSelection::Start() {
  engine::PlayerPrefs& prefs = engine().prefs();
  // Always index 0, whatever look was saved: the first skin and colour are free.
  SavedKeys::IsPurchased.Set(prefs, 0, 1);
  SavedKeys::TatIsPurchased.Set(prefs, 0, 1);
  SelectedMaterialIndex =
      SavedLookIndex(prefs, SavedKeys::SelectedMaterialIndex, materials.size(), engine().log());
  SelectedFurIndex = SavedLookIndex(prefs, SavedKeys::SelectedFurIndex, Furs.size(), engine().log());
  WolfRenderers renderers = FindWolfRenderers(Player.get(), engine().log());
  PlayerMatRenderers = renderers.body;
  PlayerFurRenderers = renderers.fur;
  UpdateUI();
  UpdateMaterial();
  UpdateTattoUI();
  for (std::size_t i = 0; i < colorButtons.size(); ++i) {
    engine::Button* button = colorButtons[i].get();
    if (!button) continue;
    button->onClick.AddListener([self = engine::Ref<WolfSelection>(this), glow = static_cast<int>(i)] {
      if (WolfSelection* panel = self.get()) panel->ChangeEmissionColor(glow);
    });
  }
}

bool WolfSelection::SkinOwned() const {
  return SavedKeys::IsPurchased.Get(engine().prefs(), SelectedMaterialIndex) == 1;
}

bool WolfSelection::GlowOwned() const {
  return SavedKeys::TatIsPurchased.Get(engine().prefs(), index) == 1;
}

int WolfSelection::Balance() const {
  return SavedKeys::TotalCoins.Get(engine().prefs());
}

void WolfSelection::ShowBalance() {
  SetLabel(TotalCoinTxt, Price(Balance()));
}

void WolfSelection::UpdateUI() {
  bool owned = SkinOwned();
  if (owned) ShowBalance();
  for (const ObjectRef* o : {&BuyBtn, &BuyADBtn, &Lock, &PriceBar}) SetShown(*o, !owned);
  SetShown(NextBtn, owned);
  if (owned) return;
  if (const int* price = ElementAt(prices, SelectedMaterialIndex)) SetLabel(SkinPriceText, Price(*price));
}

void WolfSelection::UpdateTattoUI() {
  bool owned = GlowOwned();
  for (const ObjectRef* o : {&TBuyBtn, &TBuyADBtn, &TLock, &TPriceBar}) SetShown(*o, !owned);
  SetShown(Tnext, owned);
  if (owned) {
    ShowBalance();
    return;
  }
  if (const int* price = ElementAt(TattoPrices, index)) SetLabel(TattoPriceText, Price(*price));
}

void WolfSelection::UpdateMaterial() {
  Wear(PlayerMatRenderers, materials, SelectedMaterialIndex);
  Wear(PlayerFurRenderers, Furs, SelectedFurIndex);
}

void WolfSelection::NextMaterial() {
  SelectedMaterialIndex = Stepped(SelectedMaterialIndex, +1, Count(materials));
  SelectedFurIndex = Stepped(SelectedFurIndex, +1, Count(Furs));
  UpdateMaterial();
  UpdateUI();
}

// From the first skin both indices go to the last of their own lists.
void WolfSelection::PreviousMaterial() {
  SelectedMaterialIndex = Stepped(SelectedMaterialIndex, -1, Count(materials));
  SelectedFurIndex = Stepped(SelectedFurIndex, -1, Count(Furs));
  UpdateUI();
  UpdateMaterial();
}

void WolfSelection::ChangeEmissionColor(int glow) {
  const engine::Color* color = ElementAt(emissionColors, glow);
  if (!color) {
    engine().log().Warning("WolfSelection: no glow colour " + std::to_string(glow));
    return;
  }
  index = glow;
  LightGlow(PlayerFurRenderers, *color);
  UpdateTattoUI();
}

bool WolfSelection::Pay(const int* price) {
  if (!price) {
    engine().log().Error("WolfSelection: the shown item has no price");
    return false;
  }
  engine::PlayerPrefs& prefs = engine().prefs();
  if (SavedKeys::TotalCoins.Get(prefs) < *price) {
    PulseCoinBar(CoinBar);
    return false;
  }
  SavedKeys::TotalCoins.Add(prefs, -*price);
  return true;
}

void WolfSelection::Buy() {
  if (!Pay(ElementAt(prices, SelectedMaterialIndex))) return;
  SavedKeys::IsPurchased.Set(engine().prefs(), SelectedMaterialIndex, 1);
  UpdateUI();
}

void WolfSelection::TattoBuy() {
  if (!Pay(ElementAt(TattoPrices, index))) return;
  SavedKeys::TatIsPurchased.Set(engine().prefs(), index, 1);
  UpdateTattoUI();
}

void WolfSelection::UnlockWithAD() {
  RequestRewarded([](WolfSelection& self) { self.OnSkinReward(); });
}

void WolfSelection::OnSkinReward() {
  ++AdViewCount;
  SetLabel(AdWatchCountTxt, AdViewCount);
  if (AdViewCount < kSkinRewardsNeeded) return;
  SavedKeys::IsPurchased.Set(engine().prefs(), SelectedMaterialIndex, 1);
  UpdateUI();
}

void WolfSelection::UnlockTattoWithAD() {
  RequestRewarded([](WolfSelection& self) {
    SavedKeys::TatIsPurchased.Set(self.engine().prefs(), self.index, 1);
    self.UpdateTattoUI();
  });
}

void WolfSelection::SaveMat() {
  engine::PlayerPrefs& prefs = engine().prefs();
  SavedKeys::SelectedMaterialIndex.Set(prefs, SelectedMaterialIndex);
  SavedKeys::SelectedFurIndex.Set(prefs, SelectedFurIndex);
  SavedKeys::ColorSetIndex.Set(prefs, index);
  engine().log().Error("selected index for emission color is: " + std::to_string(index));
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get()) ads->ShowInterstitial();
  engine().scenes().LoadScene(kOpenWorldScene);
}

// A reward that arrives after the menu is gone reaches nobody.
void WolfSelection::RequestRewarded(void (*onReward)(WolfSelection&)) {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
  if (!ads) return;
  ads->ShowRewardedVideo([self = engine::Ref<WolfSelection>(this), onReward] {
    if (WolfSelection* panel = self.get()) onReward(*panel);
  });
}

}  // namespace game
