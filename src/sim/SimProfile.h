#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace sim {

// How one ad format of one network behaves: whether a load fills and how long it takes, what a
// paid impression is worth, and what the player does with a shown ad.
struct FormatProfile {
  double fill = 0.9;          // share of loads that deliver an ad
  double latency = 1.0;       // seconds from a load request to its answer
  double ecpm = 5.0;          // US dollars per thousand impressions
  double ecpmSpread = 0.5;    // each impression is worth ecpm / 1000 times a factor in 1 ± spread
  double watch = 0.8;         // weight: the player watches to the end
  double closeEarly = 0.15;   // weight: the player closes before the end (no reward)
  double tap = 0.05;          // weight: the player taps the ad, visits its page, comes back
  double duration = 15;       // seconds a watched ad stays up
  double displayFailure = 0;  // share of shows that fail to display
  double repeatEvents = 0;    // share of shows whose close (and reward) events arrive twice
  double refresh = 0;         // banners: seconds between the refreshes of a view on screen (0: none)
};

struct NetworkProfile {
  double initLatency = 0.5;  // seconds the network takes to start
  FormatProfile interstitial, rewarded, rewardedInterstitial, appOpen, banner, mrec, native;
};

struct AttributionProfile {
  double startLatency = 1.0;  // seconds from start to the conversion answer
  bool conversionFails = false;
  std::string conversionData = R"({"af_status":"Organic","is_first_launch":true})";
  int responseStatus = 200;
};

// The simulation profile: every simulated ad network and attribution service reads its behaviour
// from here, and its random draws from the seed. Absent keys keep these defaults.
// The largest profile document read.
inline constexpr std::size_t kMaxProfileBytes = 1u << 20;

struct SimProfile {
  std::uint32_t seed = 1;
  NetworkProfile admob, max;
  bool maxRevenueOnBackgroundThread = false;  // MAX raises revenue events on a thread of its own
  AttributionProfile appsflyer;

  // Reads a profile text: a JSON object with any of "seed", "admob", "max", "appsflyer" (see
  // sim/SimProfile.cpp for the keys). None, with `error` set, for anything else: unknown keys,
  // values of the wrong type, shares outside 0 to 1, negative times or values.
  static std::optional<SimProfile> FromJson(std::string_view text, std::string* error = nullptr);
  static std::optional<SimProfile> FromFile(const std::filesystem::path& file, std::string* error = nullptr);
};

// What the player and the network will do with one shown ad.
struct ShowPlan {
  enum class Outcome { Watched, ClosedEarly, Tapped };
  Outcome outcome = Outcome::Watched;
  bool displayFails = false;
  bool repeatEvents = false;
  double value = 0;    // US dollars (or the AdMob currency's units)
  double clickAt = 0;  // seconds after the ad opened (tapped ads)
  double closeAt = 0;  // seconds after the ad opened
  [[nodiscard]] bool rewarded() const { return outcome != Outcome::ClosedEarly; }
};

// A network's own seeded random draws, so that one network's draws never shift another's.
class Dice {
 public:
  Dice(std::uint32_t seed, std::uint32_t stream) { Reseed(seed, stream); }
  void Reseed(std::uint32_t seed, std::uint32_t stream) { engine_.seed(seed * 2654435761u + stream); }
  // Uniform in [0, 1).
  double Uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
  bool Chance(double share) { return Uniform() < share; }
  // One paid impression's value under `f`'s eCPM.
  double ImpressionValue(const FormatProfile& f);
  ShowPlan Plan(const FormatProfile& f);

 private:
  std::mt19937 engine_;
};

}  // namespace sim
