#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace fleet {

// The ad formats and networks a fleet counts, in the order of every table.
inline constexpr int kFormats = 6;   // interstitial, rewarded, rewarded interstitial, app-open, banner, MREC
inline constexpr int kNetworks = 2;  // MAX, AdMob
inline constexpr int kChapters = 10;
inline constexpr const char* kFormatNames[kFormats] = {"interstitial", "rewarded", "rewarded_interstitial",
                                                       "app_open",     "banner",   "mrec"};
inline constexpr const char* kNetworkNames[kNetworks] = {"MAX", "AdMob"};
inline constexpr int kInterstitial = 0;
inline constexpr int kAppOpen = 3;

// What one session (one launch of the app, scene 0 to the quit) of one player came to. Money is in
// integer micro-dollars and times in integer milliseconds, so sums merge exactly.
struct SessionRow {
  std::int64_t startMs = 0;  // since the run's start, on the device clock
  std::int64_t lengthMs = 0;
  int day = 0;          // the player's day n (24-hour windows from the install moment)
  int calendarDay = 0;  // the run's calendar day (UTC date of the device clock)
  std::array<std::array<int, kNetworks>, kFormats> impressions{};
  std::array<std::array<std::int64_t, kNetworks>, kFormats> revenueMicros{};
  // Of each format's revenue, what the networks paid after the midnight the session crossed: the
  // calendar days date revenue by its payment.
  std::array<std::int64_t, kFormats> nextDayMicros{};
  std::array<std::array<int, kNetworks>, kFormats> loads{};  // load requests
  std::array<std::array<int, kNetworks>, kFormats> fills{};  // loads that returned an ad
  std::array<int, kFormats> showRequests{};                  // requests the game or SDK made to show
  int fullScreen = 0;                                        // full-screen impressions
  std::vector<std::int32_t> gapsMs;  // from one full-screen ad's close to the next one's open
  bool earlyAd = false;              // a full-screen ad opened within 60 s after the menu first appeared
  int rewardedOffers = 0, rewardedTaken = 0, rewardedCompleted = 0, rewardsLost = 0;
  int chapter = 1;  // the highest chapter open ("UnlockedLevels") when the session started and fetched

  [[nodiscard]] int ImpressionsOf(int format) const {
    return impressions[format][0] + impressions[format][1];
  }
  [[nodiscard]] std::int64_t Revenue() const;
};

// One player's whole life in the run: who they were and every session they played.
struct PlayerRow {
  std::uint64_t index = 0;
  int tier = 0;
  std::int64_t installMs = 0;  // since the run's start
  std::vector<SessionRow> sessions;
  // The player's day n on which chapter k was first won, -1 when never; likewise the day each
  // revenue threshold event (in the order of the thresholds document) first fired.
  std::array<int, kChapters> chapterWonOn{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  std::vector<int> thresholdFiredOn;

  // Revenue from the install to the end of the player's day n.
  [[nodiscard]] std::int64_t RevenueThrough(int day) const;
  [[nodiscard]] bool ActiveOn(int day) const;
};

}  // namespace fleet
