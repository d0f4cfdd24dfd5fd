#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quintara {

// One settings record of the ad configuration document, shared by every format; each format
// reads the keys that concern it. Field names are the document's keys.
struct AdType {
  bool Enabled = false;
  int Network = 0;  // 1 AppLovin MAX, 2 AdMob, anything else: no network
  bool Adaptive = false;
  bool ExpandableBanner = false;
  int StartFromSession = 0;
  bool ShowOnLaunch = false;
  bool ShowOnResume = false;
  bool PreLoadOpenAd = false;
  bool ShowInterestitialOnResume = false;
  int LaunchOpenAdSessionNumber = 0;
  int ResumeOpenAdSessionNumber = 0;
  bool SDKEnableLogs = true;
  bool SDKDoubleBannerAds = true;
  bool SDKEnableQualityControl = false;
  int SDK_adTimerInter = 30;
  bool SDKEnableFirebaseLogs = true;
  int SDKmaxWaitToShowOpenAd = 7;
  int UserReviewLevelNo = 7;
  bool SDKTestMode = false;
  bool ShowAdmobOnMaxFailOver = false;
  bool SDKEnableNoInternetCheck = false;
  bool SDKEnableInAppReview = false;
  int ReviewDialogType = 2;
  bool EnableNativeAds = false;
  bool DisableSDKOnLowMemory = false;
  bool SendRevDataToBB = false;
  bool EnableNativeAdsRevenuePostBack = true;
  bool SamplingEnabled = false;
  float samplingRate = 0.6f;
  bool EnableQualityAdjuster = false;
  bool KeepCheckingQuality = false;
  bool ChangeResolution = false;
  bool LogAdRequests = false;
  bool LogBannerAdData = false;
  bool SDKEnableAdBreak = false;
  int SDKAdBreakTimer = 90;
  bool byPassCutomRateUsDialog = true;
  bool SDKEnableForceUpdate = true;
  int SDKAdsCounterForTracking = 3;
  bool LogAFExtraEvents = false;
};

// The settings of one placement (or of the banner, app-open, rewarded-interstitial and switch
// entries).
struct Placeholder {
  std::string Name;
  AdType Inter, RV, SimpleBanner, MedRect, OpenAd, RVInter, Config;
};

// The whole document: seventeen records, every one present (with defaults where the text has none).
struct Root {
  Placeholder Default, Menu, Selection, Selection1, LevelComplete, LevelFailed, GamePlay, GamePlay1, AdBreak,
      Revive, Reward, SkipLevel, Shop, BannerAds, OpenAds, RVInters, Configs;

  static constexpr std::size_t kRecordCount = 17;
  // The records in key order, with their keys.
  [[nodiscard]] static const std::array<std::string_view, kRecordCount>& Keys();
  [[nodiscard]] Placeholder& At(std::size_t i);
  [[nodiscard]] const Placeholder& At(std::size_t i) const;
  // The record of `key`, or none.
  [[nodiscard]] const Placeholder* Find(std::string_view key) const;
};

// The document's keys as the reader knows them, for tools that explain a document: the keys of a
// settings record in document order with the field each fills, and the settings records of a
// placement record (after its `Name`).
using AdTypeMember = std::variant<bool AdType::*, int AdType::*, float AdType::*>;
struct AdTypeField {
  std::string_view key;
  AdTypeMember member;
};
struct PlaceholderRecord {
  std::string_view key;
  AdType Placeholder::*record;
};
inline constexpr std::string_view kPlaceholderNameKey = "Name";
[[nodiscard]] std::span<const AdTypeField> AdTypeFields();
[[nodiscard]] std::span<const PlaceholderRecord> PlaceholderRecords();

// What reading a document text found. A reading either yields a document or fails with one error;
// either way `notes` tells where defaults were used and which keys were ignored, so a tool can show
// the same findings the SDK acted on.
struct AdConfigReading {
  struct Note {
    // Absent and Null: defaults used; Unknown: key ignored; Invalid: a value that refuses the document.
    enum class Kind { Absent, Null, Unknown, Invalid };
    std::string path;  // "Menu", "Configs.Config.SDK_adTimerInter", ...
    std::string what;  // "absent, defaults used", "unknown key ignored", ...
    Kind kind = Kind::Absent;
    std::vector<std::string> keys;  // the path one key per level (empty: the whole document)
  };
  std::optional<Root> root;
  // The document as read, each refused value left at its default, also when `root` is empty because
  // of refused values (none when the text is not a JSON object): what a checker reports the other
  // values from.
  std::optional<Root> asRead;
  std::string error;  // why no document was yielded (empty when one was)
  std::vector<Note> notes;
};

// Largest document text accepted and deepest nesting, so that hostile input costs little.
inline constexpr std::size_t kMaxAdConfigBytes = 1 << 20;
inline constexpr int kMaxAdConfigDepth = 16;

// Reads a document: keys by exact name, absent keys and records at defaults, unknown keys
// ignored. Anything that is not such a document (not JSON, not an object, a value of the wrong
// type or out of range, too large or too deep) yields no document; `error` is the first such value,
// and every one of them is also an Invalid note. Never throws.
[[nodiscard]] AdConfigReading ReadAdConfig(std::string_view text);

// Which networks and formats the document puts in use.
struct DerivedFlags {
  bool isMaxEnabled = false, isAdmobEnabled = false;
  bool areRewardedAdmob = false, areRewardedMax = false;
  bool areInterAdmob = false, areInterMax = false;
  bool areBannerAdmob = false, areBannerMax = false;
  bool operator==(const DerivedFlags&) const = default;
};
[[nodiscard]] DerivedFlags DeriveFlags(const Root& root);

}  // namespace quintara
