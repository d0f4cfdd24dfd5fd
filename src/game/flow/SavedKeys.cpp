#include "game/flow/SavedKeys.h"

#include <algorithm>
#include <limits>

#include "engine/PlayerPrefs.h"

namespace game {

int SavedInt::Get(const engine::PlayerPrefs& prefs) const {
  return prefs.GetInt(key, defaultValue);
}

void SavedInt::Set(engine::PlayerPrefs& prefs, int value) const {
  prefs.SetInt(key, value);
}

bool SavedInt::Exists(const engine::PlayerPrefs& prefs) const {
  return prefs.HasKey(key);
}

int SavedInt::Add(engine::PlayerPrefs& prefs, int delta) const {
  // Saturate instead of wrapping: a balance must never turn negative by overflow.
  long long sum = static_cast<long long>(Get(prefs)) + delta;
  if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) sum = std::numeric_limits<int>::min();
  int value = static_cast<int>(sum);
  Set(prefs, value);
  return value;
}

std::string SavedIndexedInt::Key(int index) const {
  return std::to_string(index) + std::string(suffix);
}

int SavedIndexedInt::Get(const engine::PlayerPrefs& prefs, int index) const {
  return prefs.GetInt(Key(index), defaultValue);
}

void SavedIndexedInt::Set(engine::PlayerPrefs& prefs, int index, int value) const {
  prefs.SetInt(Key(index), value);
}

bool SavedKeys::IsSaved(std::string_view key) {
  for (const SavedInt& entry : {TotalCoins, UnlockedLevels, SelectedLevel, Home, SelectedMaterialIndex,
                                SelectedFurIndex, ColorSetIndex})
    if (key == entry.key) return true;
  for (const SavedIndexedInt& family : {IsPurchased, TatIsPurchased}) {
    if (!key.ends_with(family.suffix)) continue;
    const std::string_view index = key.substr(0, key.size() - family.suffix.size());
    if (!index.empty() &&
        std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return true;
  }
  return false;
}

}  // namespace game
