#include "quintara/remote/AnalyticsTypes.h"

#include <array>

namespace quintara {

namespace {
template <class E, std::size_t N>
std::string Name(E v, const std::array<const char*, N>& names) {
  auto i = static_cast<std::size_t>(v);
  return i < N ? names[i] : std::to_string(static_cast<long long>(v));
}
}  // namespace

std::string ToString(Placeholders v) {
  static constexpr std::array<const char*, 13> n = {
      "Default",   "Menu",    "Selection", "Selection1", "LevelComplete", "LevelFailed", "GamePlay",
      "GamePlay1", "AdBreak", "Revive",    "Reward",     "SkipLevel",     "Shop"};
  return Name(v, n);
}
std::string ToString(AdStatus v) {
  static constexpr std::array<const char*, 6> n = {
      "AdRequest", "AdClick", "AdPaid", "AdFailedToShow", "ShowAdRequested", "AdFailedToShowIsNull"};
  return Name(v, n);
}
std::string ToString(AdFormats v) {
  static constexpr std::array<const char*, 7> n = {
      "Banner", "MedRect", "OpenAd", "Interestitial", "RewardedVideo", "RewardedInterestitial", "NativeAds"};
  return Name(v, n);
}
std::string ToString(LevelType v) {
  static constexpr std::array<const char*, 9> n = {"Classic", "Boss",  "Multiplayer", "Challenge", "MetaGame",
                                                   "Puzzle",  "Mode1", "Mode2",       "Mode3"};
  return Name(v, n);
}
std::string ToString(LevelStatus v) {
  static constexpr std::array<const char*, 4> n = {"LevelStart", "LevelFailed", "LevelComplete", "LevelSkip"};
  return Name(v, n);
}
std::string ToString(LevelFailReason v) {
  static constexpr std::array<const char*, 5> n = {"NotApplicable", "OutOfTime", "OutOfMoves", "Collided",
                                                   "OutOfHealth"};
  return Name(v, n);
}
std::string ToString(PowerUpNames v) {
  static constexpr std::array<const char*, 10> n = {"PowerUp1", "PowerUp2", "PowerUp3", "PowerUp4",
                                                    "PowerUp5", "PowerUp6", "PowerUp7", "PowerUp8",
                                                    "PowerUp9", "PowerUp10"};
  return Name(v, n);
}

}  // namespace quintara
