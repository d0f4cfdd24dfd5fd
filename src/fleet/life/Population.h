#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fleet {

// The largest population document read.
inline constexpr std::size_t kMaxPopulationBytes = 1 << 20;

// Who the simulated players are and how they behave: the population a fleet draws its players from.
// Every field has a default (public benchmarks of casual mobile games, see the README), so an empty
// document `{}` is the default population.
struct Population {
  // A group of countries with its share of installs and what its traffic is worth, relative to the
  // simulated networks' own eCPMs and fill rates.
  struct Tier {
    std::string name;
    double share = 0;
    double ecpm = 1;  // multiplier of every format's eCPM
    double fill = 1;  // multiplier of every format's fill rate (capped at 1)
  };
  // A device class: its memory and its share of players.
  struct Device {
    int memoryMb = 4096;
    double share = 0;
  };

  std::vector<Tier> tiers{{"tier1", 0.20, 1.7, 1.0}, {"tier2", 0.30, 1.0, 0.95}, {"tier3", 0.50, 0.35, 0.85}};
  std::vector<Device> devices{{1536, 0.10}, {3072, 0.30}, {4096, 0.35}, {8192, 0.25}};
  // Connection: the share of sessions that start offline, and connection drops per hour of play.
  double offlineShare = 0.03;
  double dropsPerHour = 0.3;
  // Classic retention: the share of installs with a session on day 1, day 7 and day 30; the days
  // between follow a power curve through these points.
  double d1 = 0.30, d7 = 0.10, d30 = 0.03;
  // Sessions on an active day (mean, at least one) and their length (median minutes, log-normal spread).
  double sessionsPerDay = 2.0;
  double sessionMinutes = 6.0;
  double sessionSpread = 0.6;
  // Pace: how many times longer than the quickest play a player takes (median, log-normal spread);
  // skill: the chance of winning a chapter at a try. At these values a typical session wins two or
  // three chapters and about two players in five finish the story within a week.
  double pace = 5, paceSpread = 0.5;
  double skill = 0.7;
  // Behaviour rates: take a rewarded offer, watch a full-screen ad to the end, tap an ad, buy a look
  // when the coins allow.
  double takeRewarded = 0.5;
  double watchToEnd = 0.85;
  double tapAds = 0.02;
  double buyLooks = 0.7;
  // Ad fatigue: each full-screen ad of a day multiplies the chance of coming back the next day by
  // (1 - strength).
  bool fatigue = true;
  double fatigueStrength = 0.03;
  // The daily pattern: weights of the 24 local hours at which sessions start.
  std::array<double, 24> hours{1,   0.5, 0.3, 0.2, 0.2, 0.3, 0.6, 1.0, 1.3, 1.3, 1.3, 1.4,
                               1.6, 1.5, 1.4, 1.4, 1.5, 1.7, 2.0, 2.3, 2.5, 2.4, 2.0, 1.5};

  // Retention on day n by the curve through d1, d7 and d30 (1 on day 0, flat after day 30).
  [[nodiscard]] double RetentionOn(int day) const;
};

// One thing worth telling the author of a population document, with its place in the text.
struct PopulationFinding {
  bool error = true;
  std::string path;  // "retention.d7"; empty for the whole document
  int line = 0;      // from 1; 0 when it has no place
  std::string message;
};

struct PopulationReading {
  std::optional<Population> population;  // set when there is no error
  std::vector<PopulationFinding> findings;
  [[nodiscard]] int errors() const;
};

// Reads a population document (at most 1 MB, nested at most 8 deep). Never throws.
[[nodiscard]] PopulationReading ReadPopulation(std::string_view text);

}  // namespace fleet
