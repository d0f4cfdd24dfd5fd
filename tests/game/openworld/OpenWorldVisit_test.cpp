/*
 * Runs visits of the open world through one manager: the opening panels, the wolf's saved look,
 * the coin count, pausing and the ways out. Visit fills in the manager's scene references and then
 * steps a frame, so saved values and the display's refresh rate must be set before calling it.
 * Pausing and leaving act on shared state, namely the engine's time scale, the ad service's record
 * of calls and the active scene, which the tests read back afterwards. Tests without MakeAdService
 * exercise the same panels with no ads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Renderer.h"
#include "engine/Text.h"
#include "game/combat/WolfTestKit.h"
#include "game/nativeads/NativeAdHolder.h"
#include "game/openworld/OpenWorldCoin.h"
#include "game/openworld/OpenWorldGameManager.h"

using game_testing::WolfTest;

namespace {

using Request = game::NativeAdHolder::Request;

// A visit of the open world as its scene builds it: three skins and furs, three glow colours, a
// wolf model with its body and fur renderers, panels, two in-world ads and the pause panel's ad.
class OpenWorldVisit : public WolfTest {
 protected:
  // Each call builds a new manager and a new wolf and points body and fur at the latest renderers,
  // so a test may call it once per case.
  game::OpenWorldGameManager& Visit() {
    auto& m = OpenWorld();
    for (int i = 0; i < 3; ++i) {
      m.Materials.push_back(std::make_shared<engine::Material>("Skin" + std::to_string(i)));
      m.Furs.push_back(std::make_shared<engine::Material>("Fur" + std::to_string(i)));
    }
    m.emissionColors = {engine::Color::white(), engine::Color::red(), {0.2f, 0.4f, 1, 1}};
    auto& wolf = Make("Wolf");
    // The renderers are never handed to the manager; the tests expect it to find them beneath
    // Player and store them in PlayerMatRenderers and PlayerFurRenderers.
    body = &Make("Body", &wolf.transform()).AddComponent<engine::SkinnedMeshRenderer>();
    fur = &Make("Fur", &wolf.transform()).AddComponent<engine::SkinnedMeshRenderer>();
    // A placeholder that matches no skin or fur in the lists, so a wolf that was never dressed
    // fails the checks.
    body->SetMaterial(std::make_shared<engine::Material>("Default"));
    fur->SetMaterial(std::make_shared<engine::Material>("Default"));
    m.Player = &wolf;
    // PausePanel and Arrow start shown and StartPanel hidden, the reverse of what the beginning of
    // a visit must leave, so the tests see real changes.
    m.PausePanel = &Make("PausePanel");
    m.StartPanel = &Hidden("StartPanel");
    m.Arrow = &Make("Arrow");
    m.LevelCoinText = &Make("LevelCoinText").AddComponent<engine::Text>();
    m.AdsArray = {&Make("Billboard1"), &Make("Billboard2")};
    m.pauseAd = &Make("PauseAd").AddComponent<game::NativeAdHolder>();
    // The first frame comes after all references are set, because the manager's start reads the
    // lists, the text and the wolf.
    runner().Frame();
    return m;
  }

  engine::SkinnedMeshRenderer* body = nullptr;
  engine::SkinnedMeshRenderer* fur = nullptr;
};

TEST_F(OpenWorldVisit, BeginsBehindTheStartPanelWithEverythingElseHidden) {
  // The rate is a fraction, 90 / 1, and becomes the target frame rate of 90 when the visit begins.
  engine().time().SetRefreshRateRatio({90, 1});
  auto& m = Visit();
  EXPECT_EQ(game::OpenWorldGameManager::instance.get(), &m);
  EXPECT_EQ(engine().time().targetFrameRate(), 90);
  EXPECT_TRUE(Shown(m.StartPanel));
  for (const auto* hidden : {&m.Arrow, &m.FirstKillPanel, &m.MobileCanvas, &m.PausePanel})
    EXPECT_FALSE(Shown(*hidden));
  EXPECT_EQ(m.LevelCoinText->text(), "0");
  m.TurnOnArrow();
  EXPECT_TRUE(Shown(m.Arrow));
  m.TurnOffArrow();
  EXPECT_FALSE(Shown(m.Arrow));
}

TEST_F(OpenWorldVisit, DressesTheWolfInTheSavedLook) {
  struct Case {
    const char* name;
    bool saved;  // false: a fresh install
    int skin, furIndex, glow;
  };
  const Case cases[] = {{"fresh install", false, 0, 0, 0},
                        {"skin 2, fur 2, colour 1", true, 2, 2, 1},
                        {"skin 1, fur 1, colour 2", true, 1, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left in static state and saved keys, so the fresh install
    // really finds nothing saved and falls back to index 0 for all three.
    game::ResetStatics();
    prefs().DeleteAll();
    if (c.saved) {
      game::SavedKeys::SelectedMaterialIndex.Set(prefs(), c.skin);
      game::SavedKeys::SelectedFurIndex.Set(prefs(), c.furIndex);
      game::SavedKeys::ColorSetIndex.Set(prefs(), c.glow);
    }
    auto& m = Visit();
    EXPECT_EQ(m.SelectedMaterialIndex, c.skin);
    EXPECT_EQ(m.SelectedFurIndex, c.furIndex);
    EXPECT_EQ(m.PlayerMatRenderers.get(), body);
    EXPECT_EQ(m.PlayerFurRenderers.get(), fur);
    // The skin is the very material from the list, whereas the fur below is compared by name,
    // since the wolf wears a separate one that carries the glow.
    EXPECT_EQ(body->material(), m.Materials[static_cast<std::size_t>(c.skin)]);
    const auto& worn = fur->material();
    EXPECT_EQ(worn->name(), "Fur" + std::to_string(c.furIndex));
    EXPECT_EQ(worn->GetColor("_EmissionColor"), m.emissionColors[static_cast<std::size_t>(c.glow)]);
    EXPECT_TRUE(worn->IsKeywordEnabled("_EMISSION"));
    // The glow is the wolf's own: the scene's fur stays as it was.
    EXPECT_FALSE(m.Furs[static_cast<std::size_t>(c.furIndex)]->IsKeywordEnabled("_EMISSION"));
  }
}

// A look saved by a build with longer lists wears the first skin and colour instead of nothing.
TEST_F(OpenWorldVisit, ASavedLookOutsideTheListsWearsTheFirst) {
  // The lists hold three entries, so valid indices are 0 to 2. The values cover well past the end
  // (7), below zero (-1) and just past the end (3).
  game::SavedKeys::SelectedMaterialIndex.Set(prefs(), 7);
  game::SavedKeys::SelectedFurIndex.Set(prefs(), -1);
  game::SavedKeys::ColorSetIndex.Set(prefs(), 3);
  auto& m = Visit();
  EXPECT_EQ(body->material(), m.Materials[0]);
  EXPECT_EQ(fur->material()->name(), "Fur0");
  EXPECT_EQ(fur->material()->GetColor("_EmissionColor"), m.emissionColors[0]);
  EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                     "Saved SelectedMaterialIndex 7 is not one of the 3 in this scene; using 0"));
  EXPECT_TRUE(
      Logged(engine::LogLevel::Warning, "Saved ColorSetIndex 3 is not one of the 3 in this scene; using 0"));
}

TEST_F(OpenWorldVisit, CoinsAreCountedOnScreenAndNeverReachTheSavedBalance) {
  game::SavedKeys::TotalCoins.Set(prefs(), 40);
  auto& m = Visit();
  auto& coin = Make("Coin").AddComponent<game::OpenWorldCoin>();
  // Four pickups through the coin and one direct CoinCollect make 5, so both routes feed the same
  // counter.
  for (int i = 0; i < 4; ++i) coin.coins();
  m.CoinCollect();
  EXPECT_EQ(m.LevelCoins, 5);
  EXPECT_EQ(m.LevelCoinText->text(), "5");
  m.PauseGame();
  // Leaving is the moment when a balance might be written, so the saved 40 is checked only after
  // it.
  m.Home();
  runner().Frame();
  EXPECT_EQ(Saved(game::SavedKeys::TotalCoins), 40);
}

TEST_F(OpenWorldVisit, PauseStopsTimeBehindItsAdsAndResumeBringsTheWorldBack) {
  MakeAdService();
  auto& m = Visit();
  // Started before the pause so that its one-second wait is pending when time stops.
  m.EnableKillPanel();  // the prompt's wait stands still while paused
  m.PauseGame();
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  EXPECT_TRUE(Shown(m.PausePanel));
  ASSERT_EQ(ads().Count(Kind::ShowRectBanner), 1u);
  EXPECT_EQ(ads().calls().back().admobPosition, game::AdMobAdPosition::BottomRight);
  EXPECT_EQ(ads().calls().back().maxPosition, game::MaxAdViewPosition::BottomRight);
  for (const auto& ad : m.AdsArray) EXPECT_FALSE(Shown(ad));
  // Order matters in this comparison: the ad already held is shown first, then another is fetched.
  EXPECT_EQ(m.pauseAd->requests(), (std::vector<Request>{Request::Show, Request::Fetch}));
  // Five seconds would be ample for the prompt, but with a time scale of 0 its wait does not
  // advance. Opening the pause panel brings no full-screen ad either; that comes on resuming.
  runner().Advance(5);
  EXPECT_FALSE(Shown(m.FirstKillPanel));
  EXPECT_EQ(ads().Count(Kind::Interstitial), 0u);

  // Drops the requests made by the pause, so the list checked after resuming holds just the Hide.
  m.pauseAd->ClearRequests();
  m.ResumeGame();
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_FALSE(Shown(m.PausePanel));
  EXPECT_EQ(ads().Count(Kind::Interstitial), 1u);
  EXPECT_FALSE(ads().rectBannerUp());
  for (const auto& ad : m.AdsArray) EXPECT_TRUE(Shown(ad));
  EXPECT_EQ(m.pauseAd->requests(), (std::vector<Request>{Request::Hide}));
  // The wait continues in game time after resuming, so the prompt appears once its one second has
  // passed.
  runner().Advance(1.1);
  EXPECT_TRUE(Shown(m.FirstKillPanel));
}

TEST_F(OpenWorldVisit, ThePausePanelLeavesForTheOpenWorldOrTheMenu) {
  struct Case {
    const char* name;
    // A pointer to the member function that leaves, which lets one loop body drive both buttons.
    void (game::OpenWorldGameManager::*leave)();
    int scene;
  };
  const Case cases[] = {{"Replay", &game::OpenWorldGameManager::Replay, 3},
                        {"Home", &game::OpenWorldGameManager::Home, 1}};
  UseBuildList();
  MakeAdService();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& m = Visit();
    m.PauseGame();
    // Forgets the calls made by pausing, so the counts below belong to leaving alone.
    ads().Clear();
    (m.*c.leave)();
    EXPECT_EQ(ads().Count(Kind::HideRectBanner), 1u);
    EXPECT_EQ(ads().Count(Kind::Interstitial), 1u);
    EXPECT_FALSE(ads().rectBannerUp());
    // The ad calls are checked before this frame because they happen inside the leave call, while
    // the scene change is checked after it.
    runner().Frame();
    EXPECT_EQ(activeScene(), c.scene);
    EXPECT_EQ(builds(c.scene), 1);
    if (c.scene == 3) {
      EXPECT_EQ(engine().time().timeScale(), 1.0f);
    }
    // Puts time back to normal so the next case does not inherit a stopped clock.
    engine().time().SetTimeScale(1);
  }
}

// Without the run's ad service (a scene started on its own) the panels still work.
TEST_F(OpenWorldVisit, PauseAndResumeWorkWithoutTheAdService) {
  auto& m = Visit();
  m.PauseGame();
  EXPECT_EQ(engine().time().timeScale(), 0.0f);
  EXPECT_TRUE(Shown(m.PausePanel));
  m.ResumeGame();
  EXPECT_EQ(engine().time().timeScale(), 1.0f);
  EXPECT_FALSE(Shown(m.PausePanel));
}

}  // namespace
