#pragma once

#include <string>
#include <string_view>

namespace engine {
class PlayerPrefs;
}

namespace game {

// One saved 32-bit entry of the game: its key and the value a reader gets while it does not exist.
struct SavedInt {
  std::string_view key;
  int defaultValue;

  [[nodiscard]] int Get(const engine::PlayerPrefs& prefs) const;
  void Set(engine::PlayerPrefs& prefs, int value) const;
  [[nodiscard]] bool Exists(const engine::PlayerPrefs& prefs) const;
  // Adds `delta` (kept inside the 32-bit range), saves and returns the new value.
  int Add(engine::PlayerPrefs& prefs, int delta) const;
};

// A family of saved entries told apart by an index written in front of the suffix ("12IsPurchased").
struct SavedIndexedInt {
  std::string_view suffix;
  int defaultValue;

  [[nodiscard]] std::string Key(int index) const;
  [[nodiscard]] int Get(const engine::PlayerPrefs& prefs, int index) const;
  void Set(engine::PlayerPrefs& prefs, int index, int value) const;
};

// Every entry the game keeps in the key-value store. Readers and writers go through these only.
namespace SavedKeys {
inline constexpr SavedInt TotalCoins{"TotalCoins", 0};
inline constexpr SavedInt UnlockedLevels{"UnlockedLevels", 1};
inline constexpr SavedInt SelectedLevel{"SelectedLevel", 1};
inline constexpr SavedInt Home{"Home", 0};
inline constexpr SavedInt SelectedMaterialIndex{"SelectedMaterialIndex", 0};
inline constexpr SavedInt SelectedFurIndex{"SelectedFurIndex", 0};
inline constexpr SavedInt ColorSetIndex{"ColorSetIndex", 0};
// 1 when the skin with that index is owned.
inline constexpr SavedIndexedInt IsPurchased{"IsPurchased", 0};
// 1 when the glow colour (tattoo) with that index is owned.
inline constexpr SavedIndexedInt TatIsPurchased{"TatIsPurchased", 0};
// Whether the game reads `key` as one of the entries above ("TotalCoins", "12IsPurchased").
[[nodiscard]] bool IsSaved(std::string_view key);
}  // namespace SavedKeys

}  // namespace game
