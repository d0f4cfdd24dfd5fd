#pragma once

#include <vector>

#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "game/customisation/WolfLook.h"

namespace game {

// The menu's customisation panel: browses skins (a body and a fur material together), picks a
// glow colour, buys either with the saved coins or unlocks it with rewarded videos, and takes the
// chosen look into the open world.
class WolfSelection final : public engine::Component {
 public:
  using ObjectRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;

  ObjectRef Player;
  // The skins; `Furs` has the same length and order, so the two indices move together.
  MaterialList materials;
  MaterialList Furs;
  std::vector<int> prices;                                // by skin index
  std::vector<engine::Ref<engine::Button>> colorButtons;  // by glow index
  std::vector<engine::Color> emissionColors;
  int SelectedMaterialIndex = 0;
  int SelectedFurIndex = 0;
  engine::Ref<engine::SkinnedMeshRenderer> PlayerMatRenderers;
  engine::Ref<engine::SkinnedMeshRenderer> PlayerFurRenderers;
  // The skin card.
  ObjectRef Lock, NextBtn, BuyBtn, BuyADBtn, PriceBar;
  TextRef SkinPriceText;
  // The balance frame, pulsed when coins are short.
  ObjectRef CoinBar;
  // The glow colour selected.
  int index = 0;
  // The glow card.
  ObjectRef Tnext, TLock, TBuyBtn, TBuyADBtn, TPriceBar;
  TextRef TattoPriceText;
  std::vector<int> TattoPrices;  // by glow index
  TextRef TotalCoinTxt;
  // Rewards earned toward skins in this visit of the panel, whichever skin was shown.
  int AdViewCount = 0;
  TextRef AdWatchCountTxt;

  void NextMaterial();
  void PreviousMaterial();
  void ChangeEmissionColor(int glow);
  void Buy();
  // A skin needs two rewards in one visit of the panel: the first of a visit unlocks nothing,
  // every later one unlocks the skin shown when it arrives.
  void UnlockWithAD();
  void TattoBuy();
  void UnlockTattoWithAD();
  // Saves the chosen look and goes to the open world.
  void SaveMat();

  void UpdateUI();
  void UpdateTattoUI();
  void UpdateMaterial();

 protected:
  /// When the panel first opens in a menu visit: owns the first skin and colour, shows the saved
  /// skin and binds the colour buttons.
  void Start() override;

 private:
  [[nodiscard]] bool SkinOwned() const;
  [[nodiscard]] bool GlowOwned() const;
  [[nodiscard]] int Balance() const;
  void ShowBalance();
  // Pays `price` from the saved balance; pulses the balance frame and pays nothing when short.
  bool Pay(const int* price);
  void RequestRewarded(void (*onReward)(WolfSelection&));
  void OnSkinReward();
};

}  // namespace game
