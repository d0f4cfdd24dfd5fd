#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quintara {

// The placements of the game's ad requests; their names are the document's first thirteen keys.
enum class Placeholders : std::int32_t {
  Default = 0,
  Menu,
  Selection,
  Selection1,
  LevelComplete,
  LevelFailed,
  GamePlay,
  GamePlay1,
  AdBreak,
  Revive,
  Reward,
  SkipLevel,
  Shop,
};

enum class AdStatus { AdRequest, AdClick, AdPaid, AdFailedToShow, ShowAdRequested, AdFailedToShowIsNull };
enum class AdFormats {
  Banner,
  MedRect,
  OpenAd,
  Interestitial,
  RewardedVideo,
  RewardedInterestitial,
  NativeAds
};
enum class LevelType { Classic, Boss, Multiplayer, Challenge, MetaGame, Puzzle, Mode1, Mode2, Mode3 };
enum class LevelStatus { LevelStart, LevelFailed, LevelComplete, LevelSkip };
enum class LevelFailReason { NotApplicable, OutOfTime, OutOfMoves, Collided, OutOfHealth };
enum class PowerUpNames {
  PowerUp1,
  PowerUp2,
  PowerUp3,
  PowerUp4,
  PowerUp5,
  PowerUp6,
  PowerUp7,
  PowerUp8,
  PowerUp9,
  PowerUp10
};

// Each value's name, as events and parameters carry it. A value outside its enumeration reads as
// its number.
[[nodiscard]] std::string ToString(Placeholders v);
[[nodiscard]] std::string ToString(AdStatus v);
[[nodiscard]] std::string ToString(AdFormats v);
[[nodiscard]] std::string ToString(LevelType v);
[[nodiscard]] std::string ToString(LevelStatus v);
[[nodiscard]] std::string ToString(LevelFailReason v);
[[nodiscard]] std::string ToString(PowerUpNames v);

// AdMob's paid-event value.
struct AdValue {
  std::int64_t Value = 0;  // micro-units of the currency
  std::string CurrencyCode;
  int Precision = 0;
};

// AppLovin MAX's ad info.
struct MaxAdInfo {
  std::string AdUnitIdentifier;
  std::string NetworkName;
  double Revenue = 0;  // US dollars
  std::string AdFormat{};  // MAX's own format text ("INTER", "REWARDED", "BANNER", ...)
};

// One ad event kept for replay once the analytics services run.
struct AdData {
  AdStatus adStatus = AdStatus::AdRequest;
  AdFormats AdFormat = AdFormats::Banner;
  Placeholders PlaceholderName = Placeholders::Default;
  std::string SubPlaceholder;
  std::string network;
  std::optional<AdValue> AdmobData;
  std::optional<MaxAdInfo> MaxAdData;

  // A show request.
  AdData(AdStatus s, AdFormats f, Placeholders p, std::string sub, std::string net)
      : adStatus(s),
        AdFormat(f),
        PlaceholderName(p),
        SubPlaceholder(std::move(sub)),
        network(std::move(net)) {}
  // A paid (or other network) event.
  AdData(AdStatus s, AdFormats f, Placeholders p, std::string sub, std::optional<AdValue> admob,
         std::optional<MaxAdInfo> max)
      : adStatus(s),
        AdFormat(f),
        PlaceholderName(p),
        SubPlaceholder(std::move(sub)),
        AdmobData(std::move(admob)),
        MaxAdData(std::move(max)) {}
};

}  // namespace quintara
