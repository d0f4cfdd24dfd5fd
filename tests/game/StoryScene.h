#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/World.h"
#include "game/flow/GameManager.h"
#include "game/nativeads/NativeAdHolder.h"

namespace game_testing {

// The story scene's objects that the session controller is wired to, as a scene would set them:
// ten inactive chapter roots, hidden panels, the gameplay camera on, two in-world native ads.
struct StoryScene {
  game::GameManager* gm = nullptr;
  std::vector<game::NativeAdHolder*> inWorldAds;
  game::NativeAdHolder *pauseAd = nullptr, *winAd = nullptr, *loseAd = nullptr;
  engine::RectTransform* nextButtonRect = nullptr;

  explicit StoryScene(engine::World& world) {
    auto& root = world.CreateGameObject("GameManager");
    gm = &root.AddComponent<game::GameManager>();
    for (int i = 1; i <= 10; ++i)
      gm->Chapters.push_back(&Object(world, "Chapter" + std::to_string(i), false));
    for (auto* panel :
         {&gm->WinPanel, &gm->LosePanel, &gm->PausePanel, &gm->WinPanel5, &gm->RateusPanel, &gm->LastwinPanel,
          &gm->UIcamera, &gm->SkipChp5, &gm->TribeEnv, &gm->ChildWolf, &gm->AdultWolf, &gm->WolfAfterFive})
      *panel = &Object(world, "hidden", false);
    for (auto* shown : {&gm->Radar, &gm->MobileCanvas, &gm->CMBrain, &gm->DoubleRewardBtn, &gm->SkipChp,
                        &gm->QueenHealth, &gm->ChildPlayCam})
      *shown = &Object(world, "shown", true);
    auto& next = Object(world, "Nextbutton", true);
    nextButtonRect = &next.AddComponent<engine::RectTransform>();
    nextButtonRect->SetAnchoredPosition({120, -40});
    gm->Nextbutton = &next;
    for (auto* label : {&gm->LevelCoinText, &gm->LevelCoinsTxt, &gm->WinCoinsTxt, &gm->TLvlCoinText})
      *label = &Object(world, "label", true).AddComponent<engine::Text>();
    for (int i = 0; i < 2; ++i) {
      inWorldAds.push_back(&Object(world, "NativeAd", true).AddComponent<game::NativeAdHolder>());
      gm->AdsArray.push_back(inWorldAds.back());
    }
    pauseAd = &Object(world, "pauseAd", true).AddComponent<game::NativeAdHolder>();
    winAd = &Object(world, "WinAd", true).AddComponent<game::NativeAdHolder>();
    loseAd = &Object(world, "LoseAd", true).AddComponent<game::NativeAdHolder>();
    gm->pauseAd = pauseAd;
    gm->WinAd = winAd;
    gm->LoseAd = loseAd;
  }

  static bool Shown(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
  static std::string Label(const engine::Ref<engine::Text>& t) { return t ? t->text() : "<none>"; }

 private:
  static engine::GameObject& Object(engine::World& world, const std::string& name, bool active) {
    auto& o = world.CreateGameObject(name);
    o.SetActive(active);
    return o;
  }
};

}  // namespace game_testing
