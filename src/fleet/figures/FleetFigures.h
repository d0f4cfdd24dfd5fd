#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fleet/figures/Estimate.h"
#include "fleet/life/PlayerLife.h"

namespace fleet {

// What a fleet run was asked to do: everything its figures depend on.
struct FleetSettings {
  std::uint64_t players = 1000;
  int days = 30;
  std::uint64_t seed = 1;
  double installsOverDays = 0;  // 0: every install on day 0
};

// A document a fleet's worlds were given, by the part of their configuration it sets ("ads",
// "remote", "profile", "population"): its file and a digest of its bytes; no file: the embedded
// default (for "remote", none).
struct ConfigurationDocument {
  std::string part, file, digest;
};
inline constexpr const char* kConfigurationParts[] = {"ads", "remote", "profile", "population"};

inline constexpr int kThresholds = 5;
// The revenue threshold events, from the lowest bar to the highest, and the share of players each
// name promises to reach it.
inline constexpr const char* kThresholdNames[kThresholds] = {
    "AdLTV_OneDay_Top50Percent", "AdLTV_OneDay_Top40Percent", "AdLTV_OneDay_Top30Percent",
    "AdLTV_OneDay_Top20Percent", "AdLTV_OneDay_Top10Percent"};
inline constexpr double kThresholdPromises[kThresholds] = {0.5, 0.4, 0.3, 0.2, 0.1};

// One calendar day of the run (UTC date of the device clock).
struct CalendarDayFigures {
  int day = 0;
  std::string date;
  int installs = 0, dau = 0, sessions = 0;
  double minutes = 0;
  std::array<Estimate, kFormats> impressionsPerDau;
  std::array<Estimate, kFormats> fillRate;  // loads that returned an ad / load requests
  std::array<Estimate, kFormats> showRate;  // impressions / show requests
  std::array<std::array<Estimate, kNetworks>, kFormats> ecpm;
  double revenue = 0;  // dollars
  Estimate arpdau;
  std::array<Estimate, kFormats> arpdauByFormat;  // that format's revenue / DAU: adds up to arpdau
};

// One day n of the players' lives, over the players whose day n ended inside the run.
struct CohortDayFigures {
  int day = 0;
  int qualifying = 0;
  Estimate retention;
  // Dashboards' retention: the share, of the players whose n-th calendar day (UTC) after their
  // install's date ended inside the run, with a session on that day.
  int calendarQualifying = 0;
  Estimate calendarRetention;
  Estimate revenuePerInstall;  // install to the end of day n
  std::array<Estimate, kThresholds> thresholdShares;
};

// The players who installed on one calendar day, and the share of them active on each of their days
// n, from day 0 up to the last day n that ended inside the run for one of them.
struct InstallCohortFigures {
  int installDay = 0;
  int installs = 0;
  std::vector<double> retention;
};

// How many of something fall between each pair of `edges` (the last bin open above).
struct Histogram {
  std::vector<double> edges;  // each bin's lower edge
  std::vector<int> counts;
};

// The spread behind the means: revenue per player (dollars), session length (minutes), and the
// sessions on each day a player was active.
struct DistributionFigures {
  Histogram revenuePerPlayer, sessionMinutes, sessionsPerActiveDay;
};

struct ExperienceFigures {
  int sessions = 0;
  Estimate interstitialsPerSession, fullScreenPerSession;
  Estimate medianSecondsBetweenFullScreen;
  Estimate earlyAdSessions;  // share of sessions
  Estimate rewardedTakenPerOffer, rewardedCompletedPerTaken;
  int rewardedOffers = 0, rewardedTaken = 0, rewardedCompleted = 0;
  int rewardsLost = 0;  // must be 0
};

struct FleetFigures {
  FleetSettings settings;
  std::vector<ConfigurationDocument> configuration;  // every part, in kConfigurationParts' order
  int installs = 0;
  double revenue = 0;
  // The work the fleet played: the sum of the calendar days' DAU, and every session.
  std::int64_t activePlayerDays = 0, sessions = 0;
  std::vector<CalendarDayFigures> calendar;
  std::vector<CohortDayFigures> cohort;              // day 0 to 30
  std::vector<InstallCohortFigures> installCohorts;  // by install day, the days with installs
  DistributionFigures distributions;
  // Day-0 revenue percentiles (dollars) that would make each threshold's promise true, in the order
  // of kThresholdNames.
  std::array<Estimate, kThresholds> calibration;
  ExperienceFigures experience;
  // Share of installs that won chapter k by their day 7, and by the end of the run.
  std::array<Estimate, kChapters> funnelDay7, funnelEnd;
};

}  // namespace fleet
