#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fleet/life/Population.h"
#include "tune/ExportPlayers.h"

namespace tune {

// A key of the population document as the export gave it: the value, its 95% interval (from a
// bootstrap over players) and the players behind it.
struct FittedKey {
  std::string key;  // "retention.d1", "tiers.tier1.share"
  double value = 0;
  std::optional<double> low, high;
  int players = 0;
  std::string note;  // how it was read, when that needs saying
};

// A key the export cannot tell, kept at its default, and why.
struct KeptKey {
  std::string key;
  std::string reason;
};

// Retention on day n as the export shows it and as the fitted population plays it.
struct RetentionPoint {
  int day = 0;
  int players = 0;       // whose day n ended inside the export
  double observed = 0;   // share of them with a session on day n
  double fatigue = 1;    // the mean factor the players' previous day's ads put on returning
  double predicted = 0;  // the fitted curve times that factor
};

struct PopulationFitResult {
  fleet::Population population;  // the defaults with the fitted keys
  std::vector<FittedKey> fitted;
  std::vector<KeptKey> kept;
  std::vector<RetentionPoint> retention;
  int players = 0;
  int lastDay = -1;  // the longest day n the export reaches
  std::vector<std::string> arms;
};

struct FitSettings {
  fleet::Population defaults;  // what the keys the export cannot tell keep
  int resamples = 200;
  std::uint64_t seed = 1;
};

// Estimates the population that plays like the export's players. Retention is fitted to every day n
// the export reaches through the fleet's power curve, net of the fatigue the players' own ads put on
// their return (the default strength, or the one that reproduces two arms' retention difference when
// the export names arms); sessions per active day and the log-normal session length from the
// sessions; the hours sessions start at; the tiers' shares from the countries and their eCPM
// multipliers from the paid impressions against the networks' own eCPMs; taps from the ad clicks.
[[nodiscard]] PopulationFitResult FitPopulation(const std::vector<PlayerSummary>& players,
                                                const FitSettings& settings);

// The population document of the fitted keys (what `howl fleet --population` reads).
[[nodiscard]] nlohmann::ordered_json PopulationDocument(const PopulationFitResult& fit);
// Everything the fit found, as JSON: fitted keys with intervals, kept keys with reasons, residuals.
[[nodiscard]] nlohmann::ordered_json FitJson(const PopulationFitResult& fit);
[[nodiscard]] std::string FitText(const PopulationFitResult& fit);

}  // namespace tune
