#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "game/SceneObjects.h"
#include "game/customisation/WolfSelection.h"
#include "game/flow/LevelSelection.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "scenes/WolfLooks.h"

namespace scenes {

namespace {

using engine::GameObject;

constexpr int kChapterCards = 10;
constexpr float kCardSpacing = 2500;

template <class T>
std::function<void()> Call(T& target, void (T::*op)()) {
  engine::Ref<T> ref(&target);
  return [ref, op] {
    if (ref) ((*ref).*op)();
  };
}

// The wolf model shown beside the customisation panel: a body and a fur renderer, in that order.
GameObject& WolfModel(SceneKit& kit) {
  GameObject& model = kit.Hidden("WolfModel");
  kit.Make("Body", &model).AddComponent<engine::SkinnedMeshRenderer>();
  kit.Make("Fur", &model).AddComponent<engine::SkinnedMeshRenderer>();
  return model;
}

// A card's lock, price frame and buy buttons, as the panel's fields expect them.
struct Card {
  GameObject* lock;
  GameObject* next;
  GameObject* buy;
  GameObject* buyWithAd;
  GameObject* priceBar;
  engine::Text* price;
};

Card BuildCard(SceneKit& kit, GameObject& panel, const std::string& name, game::WolfSelection& shop,
               void (game::WolfSelection::*buy)(), void (game::WolfSelection::*buyWithAd)(),
               engine::Ref<engine::Button>& confirm, engine::Ref<engine::Button>& buyButton,
               engine::Ref<engine::Button>& adButton) {
  GameObject& card = kit.Make(name, &panel);
  Card c{};
  c.lock = &kit.Make("Lock", &card);
  engine::Button& next = kit.AddButton(card, "Confirm", Call(shop, &game::WolfSelection::SaveMat));
  c.next = &next.gameObject();
  engine::Button& b = kit.AddButton(card, "Buy", Call(shop, buy));
  c.buy = &b.gameObject();
  engine::Button& a = kit.AddButton(card, "BuyWithAd", Call(shop, buyWithAd));
  c.buyWithAd = &a.gameObject();
  c.priceBar = &kit.Make("PriceBar", &card);
  c.price = &kit.Label(*c.priceBar, "Price");
  if (!confirm) confirm = &next;
  buyButton = &b;
  adButton = &a;
  return c;
}

void BuildCustomisation(SceneKit& kit, game::LevelSelection& levels, GameObject& ui) {
  GameObject& panel = kit.Hidden("WolfSelectionPanel", &ui);
  GameObject& model = WolfModel(kit);
  auto& shop = panel.AddComponent<game::WolfSelection>();
  WolfLooks looks = MakeWolfLooks();
  shop.Player = &model;
  shop.materials = looks.skins;
  shop.Furs = looks.furs;
  shop.prices = looks.skinPrices;
  shop.emissionColors = looks.glowColors;
  shop.TattoPrices = looks.glowPrices;
  PlayDirectory& d = kit.directory();
  d.customisation = &shop;
  d.customisationPanel = &panel;
  d.skinNext = &kit.AddButton(panel, "NextSkin", Call(shop, &game::WolfSelection::NextMaterial));
  kit.AddButton(panel, "PreviousSkin", Call(shop, &game::WolfSelection::PreviousMaterial));

  Card skin = BuildCard(kit, panel, "SkinCard", shop, &game::WolfSelection::Buy,
                        &game::WolfSelection::UnlockWithAD, d.confirm, d.skinBuy, d.skinBuyWithAd);
  shop.Lock = skin.lock, shop.NextBtn = skin.next, shop.BuyBtn = skin.buy, shop.BuyADBtn = skin.buyWithAd;
  shop.PriceBar = skin.priceBar, shop.SkinPriceText = skin.price;
  engine::Ref<engine::Button> glowConfirm;
  Card glow = BuildCard(kit, panel, "GlowCard", shop, &game::WolfSelection::TattoBuy,
                        &game::WolfSelection::UnlockTattoWithAD, glowConfirm, d.glowBuy, d.glowBuyWithAd);
  shop.Tnext = glow.next, shop.TLock = glow.lock, shop.TBuyBtn = glow.buy, shop.TBuyADBtn = glow.buyWithAd;
  shop.TPriceBar = glow.priceBar, shop.TattoPriceText = glow.price;
  for (std::size_t i = 0; i < looks.glowColors.size(); ++i) {
    engine::Button& colour = kit.Make("Colour" + std::to_string(i), &panel).AddComponent<engine::Button>();
    shop.colorButtons.emplace_back(&colour);
    d.glowButtons.emplace_back(&colour);
  }
  shop.CoinBar = &kit.Make("CoinBar", &panel);
  shop.TotalCoinTxt = &kit.Label(*shop.CoinBar, "Balance");
  shop.AdWatchCountTxt = &kit.Label(panel, "AdsWatched", "0");
  engine::Ref<GameObject> panelRef(&panel), modelRef(&model);
  d.closeCustomisation = &kit.AddButton(panel, "Back", [panelRef, modelRef] {
    game::SetShown(panelRef, false);
    game::SetShown(modelRef, false);
  });

  levels.wolfSelectionPanel = &panel;
  levels.Player = &model;
}

}  // namespace

void BuildMenuScene(engine::Engine& engine) {
  SceneKit kit(engine);
  GameObject& ui = kit.Make("Menu");
  GameObject& screen = kit.Make("LevelSelection", &ui);
  auto& levels = screen.AddComponent<game::LevelSelection>();
  levels.totalLevels = kChapterCards;
  kit.directory().levels = &levels;

  GameObject& strip = kit.Make("Cards", &screen);
  for (int i = 0; i < kChapterCards; ++i)
    kit.Make("Chapter" + std::to_string(i + 1), &strip, {kCardSpacing * static_cast<float>(i), 0, 0});
  levels.ObjectToMove = &strip;
  levels.LeftBtn = &kit.AddButton(screen, "Left", Call(levels, &game::LevelSelection::MoveLeft));
  levels.RightBtn = &kit.AddButton(screen, "Right", Call(levels, &game::LevelSelection::MoveRight));
  levels.NextButton = &kit.AddButton(screen, "Play", Call(levels, &game::LevelSelection::setLevel));
  levels.UnlockWithAdBtn =
      &kit.AddButton(screen, "UnlockWithAd", Call(levels, &game::LevelSelection::UnlockLvlOnWatchAd))
           .gameObject();
  levels.BtnImage = &kit.Make("CardLock", &screen).AddComponent<engine::Image>();
  levels.UnlockedSprite = "card_open";
  levels.LockedSprite = "card_locked";
  kit.AddButton(screen, "FreeCoins", Call(levels, &game::LevelSelection::CoinsOnRewarded));
  kit.AddButton(screen, "MoreGames", Call(levels, &game::LevelSelection::moreGames));
  levels.TotalCoinsText = &kit.Label(screen, "Balance");
  levels.LoadingScreen = &kit.Make("LoadingScreen", &ui);

  BuildCustomisation(kit, levels, ui);
  // The way into the open world is the customisation panel.
  engine::Ref<game::LevelSelection> l(&levels);
  engine::Button& openWorld = kit.AddButton(screen, "OpenWorld", [l] {
    if (!l) return;
    game::SetShown(l->wolfSelectionPanel, true);
    game::SetShown(l->Player, true);
  });
  levels.OpenWorld = &openWorld;
  kit.directory().openWorld = &openWorld;
  levels.OpenWorldLock = &kit.Make("OpenWorldLock", &screen);
  GameObject& lockedNote = kit.Hidden("OpenWorldLockedNote", &ui);
  engine::Ref<GameObject> note(&lockedNote);
  kit.AddButton(
      lockedNote, "Ok", [note] { game::SetShown(note, false); }, Role::Continue);
  levels.LockPopUpBtn =
      &kit.AddButton(screen, "LockedOpenWorld", [note] { game::SetShown(note, true); }).gameObject();
}

}  // namespace scenes
