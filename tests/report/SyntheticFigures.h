#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fleet/output/FleetOutput.h"

namespace testing_support {

// Fleet figures made up to the shape a run gives (every table filled, every estimate with an
// interval), `shift` moving every value so that arms differ. For the report's tests and benchmark.
inline fleet::FleetFigures SyntheticFleet(std::uint64_t players, int days, double shift = 0) {
  auto estimate = [&](double value) {
    fleet::Estimate e;
    e.available = true;
    e.value = value * (1 + shift);
    e.low = e.value * 0.9;
    e.high = e.value * 1.1;
    e.n = static_cast<int>(players);
    return e;
  };
  fleet::FleetFigures f;
  f.settings = {players, days, 7, 0};
  f.installs = static_cast<int>(players);
  f.revenue = 0.2 * static_cast<double>(players);
  for (int d = 0; d < days; ++d) {
    fleet::CalendarDayFigures c;
    c.day = d;
    c.date = "2026-01-" + std::to_string(10 + d % 20);
    c.installs = d == 0 ? f.installs : 0;
    c.dau = static_cast<int>(static_cast<double>(players) / (1 + d));
    c.sessions = c.dau * 2;
    c.minutes = c.dau * 9.5;
    c.revenue = c.dau * 0.05;
    c.arpdau = estimate(0.05);
    for (int k = 0; k < fleet::kFormats; ++k) {
      c.impressionsPerDau[k] = estimate(0.5 + k);
      c.fillRate[k] = estimate(0.9);
      c.showRate[k] = estimate(0.8);
      c.arpdauByFormat[k] = estimate(0.05 / fleet::kFormats);
      for (int n = 0; n < fleet::kNetworks; ++n) c.ecpm[k][n] = estimate(8 + n);
    }
    f.calendar.push_back(c);
  }
  for (int n = 0; n <= 30; ++n) {
    fleet::CohortDayFigures c;
    c.day = n;
    if (n < days) {
      c.qualifying = static_cast<int>(players);
      c.retention = estimate(0.4 / (1 + n));
      c.revenuePerInstall = estimate(0.05 * (1 + n));
      for (int t = 0; t < fleet::kThresholds; ++t) c.thresholdShares[t] = estimate(0.1 * (t + 1));
    }
    f.cohort.push_back(c);
  }
  for (int t = 0; t < fleet::kThresholds; ++t) f.calibration[t] = estimate(0.01 * (t + 1));
  f.experience.sessions = static_cast<int>(players) * 3;
  f.experience.interstitialsPerSession = estimate(1.2);
  f.experience.fullScreenPerSession = estimate(1.6);
  f.experience.medianSecondsBetweenFullScreen = estimate(95);
  f.experience.earlyAdSessions = estimate(0.2);
  f.experience.rewardedTakenPerOffer = estimate(0.3);
  f.experience.rewardedCompletedPerTaken = estimate(0.95);
  const int n = static_cast<int>(players);
  f.distributions = {
      {{0, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5},
       {n / 10, n / 5, n / 4, n / 5, n / 10, n / 20, 9, 3, 1, 0}},
      {{0, 1, 2, 5, 10, 15, 20, 30, 45, 60}, {n / 50, n / 10, n, n, n / 2, n / 4, n / 8, n / 20, 5, 1}},
      {{1, 2, 3, 4, 5, 6, 8, 11}, {n, n / 2, n / 4, n / 8, n / 16, n / 32, 4, 1}}};
  if (days > 1) f.installCohorts = {{0, n / 2, {1, 0.3, 0.15}}, {1, n / 2, {1, 0.28}}};
  for (int k = 0; k < fleet::kChapters; ++k) {
    f.funnelDay7[k] = estimate(1.0 - 0.05 * k);
    f.funnelEnd[k] = estimate(1.0 - 0.04 * k);
  }
  return f;
}

// A comparison of arms in the shape `howl fleet --arm` writes: `names` the arms, the first the
// control; each later arm's headline figures against it, one difference per `differences` entry
// (its interval's low and high).
inline nlohmann::ordered_json SyntheticArms(std::uint64_t players, int days,
                                            const std::vector<std::string>& names,
                                            const std::vector<std::pair<double, double>>& differences = {
                                                {0.01, 0.03}}) {
  nlohmann::ordered_json doc;
  doc["settings"] = {{"players", players}, {"days", days}, {"seed", 7}, {"installs_over_days", 0}};
  doc["control"] = names.front();
  doc["arms"] = nlohmann::ordered_json::array();
  for (std::size_t a = 0; a < names.size(); ++a) {
    nlohmann::ordered_json arm;
    arm["name"] = names[a];
    arm["setup"] = {{"ads", a ? nlohmann::ordered_json("arm" + std::to_string(a) + ".json") : nullptr},
                    {"remote", nullptr},
                    {"profile", nullptr},
                    {"population", nullptr}};
    if (a > 0) {
      nlohmann::ordered_json metrics = nlohmann::ordered_json::object();
      for (std::size_t m = 0; m < differences.size(); ++m) {
        const auto [low, high] = differences[m];
        auto e = [&](double v, double lo, double hi) {
          return nlohmann::ordered_json{{"value", v}, {"low", lo}, {"high", hi}, {"n", players}};
        };
        metrics["metric_" + std::to_string(m)] = {{"label", "figure " + std::to_string(m)},
                                                  {"unit", "dollars"},
                                                  {"control", e(1.0, 0.9, 1.1)},
                                                  {"arm", e(1.0 + (low + high) / 2, 0.9, 1.1)},
                                                  {"difference", e((low + high) / 2, low, high)},
                                                  {"relative", e((low + high) / 2, low, high)},
                                                  {"excludes_zero", low > 0 || high < 0}};
      }
      arm["against_control"] = metrics;
      arm["verdict"] = "+2.0% revenue per install at D7 [+1.0, +3.0]";
    }
    arm["figures"] = fleet::FiguresJson(SyntheticFleet(players, days, 0.1 * static_cast<double>(a)));
    doc["arms"].push_back(arm);
  }
  return doc;
}

}  // namespace testing_support
