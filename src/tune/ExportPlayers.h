#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fleet/life/PlayerLife.h"
#include "tune/CountryTiers.h"
#include "tune/ExportReader.h"

namespace tune {

inline constexpr int kFitDays = 31;  // day n from 0 to 30

// One player of an export as the fit needs it: when the install was, what each of its day n held.
struct PlayerSummary {
  std::string tier;
  std::string arm;                                // the arm's name, when the export names arms
  int lastDay = -1;                               // the last day n that ended inside the export
  std::array<int, kFitDays> sessions{};           // sessions that started on day n
  std::array<int, kFitDays> fullScreenAds{};      // full-screen impressions on day n
  std::array<int, kFitDays> adsBefore{};          // those of the last day before n with a session
  std::vector<double> sessionMinutes;             // every session's length
  std::array<int, 24> startHours{};               // sessions by the local hour they started at
  std::array<double, fleet::kFormats> revenue{};  // paid impressions' value by format (dollars)
  std::array<int, fleet::kFormats> impressions{};
  int clicks = 0;
};

struct PlayersOptions {
  std::string appId;          // rows of another app are left out; empty: the most common app
  double utcOffsetHours = 0;  // the players' local time, in hours from UTC
  CountryTiers tiers;
};

// Gathers an export's rows by player and session (the ga_session_id parameter; else the row's bundle;
// else a pause of 30 minutes starts a new session, as the service counts them), then sums each player
// up by day n from its install (first_open, else user_first_touch_timestamp, else its first event).
class ExportPlayers {
 public:
  explicit ExportPlayers(PlayersOptions options) : options_(std::move(options)) {}

  void Add(const ExportRow& row);
  // Every player, with the day n that ended before the export's last event.
  [[nodiscard]] std::vector<PlayerSummary> Summaries() const;

  [[nodiscard]] std::uint64_t otherAppRows() const;
  [[nodiscard]] std::string appId() const;
  [[nodiscard]] std::int64_t endUs() const { return lastUs_; }

 private:
  struct Session {
    std::int64_t startUs = 0, endUs = 0, engagementMs = 0;
  };
  struct Impression {
    std::int64_t us;
    int format;
    double value;
  };
  struct Player {
    std::string country, arm;
    std::optional<std::int64_t> firstOpenUs, firstTouchUs;
    std::int64_t firstUs = INT64_MAX;
    std::map<std::int64_t, Session> sessions;  // keyed sessions
    std::vector<std::int64_t> unkeyed;         // times of rows without a session key
    std::vector<Impression> impressions;
    std::vector<std::int64_t> clicks;
  };

  [[nodiscard]] PlayerSummary Summarise(const Player& p) const;
  [[nodiscard]] std::vector<Session> SessionsOf(const Player& p) const;

  PlayersOptions options_;
  std::map<std::string, Player> players_;
  std::map<std::string, std::uint64_t> rowsByApp_;
  std::int64_t lastUs_ = INT64_MIN;
};

// The format of an ad_impression's ad_format ("INTER", "REWARDED", "interstitial", ...), or -1.
[[nodiscard]] int FormatOf(const std::string& adFormat);

}  // namespace tune
