#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "engine/Runner.h"
#include "game/GameStatics.h"
#include "game/StoryScene.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/flow/LevelSelection.h"
#include "game/flow/SavedKeys.h"

namespace keys = game::SavedKeys;

namespace {

TEST(SavedKeys, KeysAndDefaultsOfAFreshStore) {
  engine::PlayerPrefs prefs;
  struct Case {
    const game::SavedInt& entry;
    const char* key;
    int value;
  };
  const Case cases[] = {{keys::TotalCoins, "TotalCoins", 0},
                        {keys::UnlockedLevels, "UnlockedLevels", 1},
                        {keys::SelectedLevel, "SelectedLevel", 1},
                        {keys::Home, "Home", 0},
                        {keys::SelectedMaterialIndex, "SelectedMaterialIndex", 0},
                        {keys::SelectedFurIndex, "SelectedFurIndex", 0},
                        {keys::ColorSetIndex, "ColorSetIndex", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.entry.key, c.key);
    EXPECT_EQ(c.entry.Get(prefs), c.value);
    EXPECT_FALSE(c.entry.Exists(prefs));
    c.entry.Set(prefs, 7);
    EXPECT_EQ(prefs.GetInt(c.key), 7);
  }
}

TEST(SavedKeys, OwnedItemsAreKeyedByIndexThenSuffix) {
  engine::PlayerPrefs prefs;
  EXPECT_EQ(keys::IsPurchased.Key(0), "0IsPurchased");
  EXPECT_EQ(keys::IsPurchased.Key(12), "12IsPurchased");
  EXPECT_EQ(keys::TatIsPurchased.Key(3), "3TatIsPurchased");
  EXPECT_EQ(keys::IsPurchased.Get(prefs, 12), 0);
  keys::IsPurchased.Set(prefs, 12, 1);
  EXPECT_EQ(prefs.GetInt("12IsPurchased"), 1);
  EXPECT_EQ(keys::TatIsPurchased.Get(prefs, 12), 0) << "skins and glow colours are apart";
}

TEST(SavedKeys, AddingNeverWrapsTheBalance) {
  engine::PlayerPrefs prefs;
  EXPECT_EQ(keys::TotalCoins.Add(prefs, 107), 107);
  keys::TotalCoins.Set(prefs, INT_MAX - 50);
  EXPECT_EQ(keys::TotalCoins.Add(prefs, 220), INT_MAX);
  EXPECT_EQ(keys::TotalCoins.Get(prefs), INT_MAX);
}

// A win in one run of the game is there in the menu of the next, through the prefs file.
TEST(SavedKeys, ProgressSurvivesARestart) {
  auto folder = std::filesystem::temp_directory_path() / ("howl-game-restart-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  {
    game::ResetStatics();
    engine::Runner run;
    run.engine().prefs().Open(folder);
    run.engine().world().CreateGameObject("Ads").AddComponent<game::AdsManagerWrapper>();
    game_testing::StoryScene story(run.engine().world());
    run.Frame();
    story.gm->CoinCollect();
    story.gm->UnlockNextLevel();
  }
  game::ResetStatics();
  engine::Runner run;
  run.engine().prefs().Open(folder);
  auto& prefs = run.engine().prefs();
  EXPECT_EQ(keys::TotalCoins.Get(prefs), 101);
  EXPECT_EQ(keys::SelectedLevel.Get(prefs), 2);
  EXPECT_EQ(keys::UnlockedLevels.Get(prefs), 2);
  EXPECT_EQ(keys::Home.Get(prefs), 0);
  auto& menu = run.engine().world().CreateGameObject("Menu").AddComponent<game::LevelSelection>();
  run.Frame();
  EXPECT_TRUE(menu.IsLevelUnlocked(2));
  EXPECT_FALSE(menu.IsLevelUnlocked(3));
  EXPECT_EQ(menu.TotalCoins(), 101);
  game::ResetStatics();
  std::filesystem::remove_all(folder);
}

}  // namespace
