/*
 * Estimates a player population from per-player summaries and turns the result into JSON documents
 * and a text report. All estimates come from one routine that takes a weight per player: run with
 * weights of 1 it gives the point values, run with resampled weights it gives the draws from which
 * the intervals are read. Fatigue has to be settled before retention, because the curve is fitted
 * to retention with the effect of ads divided out. The estimates travel as a map from key to
 * value, and a key missing from it means the default stays. The writers then work from the
 * finished result and estimate nothing themselves.
 */
#include "tune/PopulationFit.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

#include "fleet/life/Economics.h"
#include "fleet/life/KeyedRandom.h"

namespace tune {

namespace {

// With fewer players than this no resampling is done, so the point values are reported without
// intervals.
constexpr int kMinPlayers = 30;

// The fleet's retention curve's three points on a log axis.
const double kLog7 = std::log(7.0), kLog30 = std::log(30.0);

// A day n's place on the curve: the weights of log d1, log d7 and log d30 in log RetentionOn(n).
std::array<double, 3> CurveRow(int day) {
  // From day 30 on the curve is flat at d30.
  if (day >= 30) return {0, 0, 1};
  if (day <= 7) {
    // Day 1 has log 0 and so rests on d1 alone, and day 7 gives t = 1 and rests on d7 alone. Day 3
    // gives t = 1.099 / 1.946 = 0.565, so the weights are 0.435 and 0.565. Day 0 has no logarithm;
    // callers start at day 1.
    const double t = std::log(static_cast<double>(day)) / kLog7;
    return {1 - t, t, 0};
  }
  // Day 14 gives t = 0.693 / 1.455 = 0.476, so nearly half of its weight already falls on d30.
  const double t = (std::log(static_cast<double>(day)) - kLog7) / (kLog30 - kLog7);
  return {0, 1 - t, t};
}

// Weighted sums over players for one day. Dividing active or factor by qualifying gives the
// observed retention and the mean fatigue factor.
struct DayCounts {
  double qualifying = 0, active = 0, factor = 0;
};

// Adds up the days for all players, or for one arm when its name is given. A weight is the number
// of times a player counts, so 0 leaves the player out and 2 counts the player twice. Day 0 stays
// at zero.
std::array<DayCounts, kFitDays> CountDays(const std::vector<PlayerSummary>& players,
                                          const std::vector<double>& w, double strength,
                                          const std::string& arm = {}) {
  std::array<DayCounts, kFitDays> days{};
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerSummary& p = players[i];
    if (w[i] == 0 || (!arm.empty() && p.arm != arm)) continue;
    // A player qualifies for each day up to their own last day, whether they came back or not, so
    // later days rest on fewer players.
    for (int n = 1; n <= p.lastDay && n < kFitDays; ++n) {
      DayCounts& d = days[static_cast<std::size_t>(n)];
      d.qualifying += w[i];
      d.active += w[i] * (p.sessions[static_cast<std::size_t>(n)] > 0 ? 1 : 0);
      // Each ad counted before day n multiplies the chance of returning by 1 - strength: at
      // strength 0.02, ten ads leave 0.98^10 = 0.82.
      d.factor += w[i] * std::pow(1 - strength, p.adsBefore[static_cast<std::size_t>(n)]);
    }
  }
  return days;
}

// log d1, log d7, log d30 by weighted least squares of log retention net of fatigue; the points the
// export cannot reach keep their defaults' logs.
std::array<double, 3> FitCurve(const std::array<DayCounts, kFitDays>& days, const std::array<bool, 3>& free,
                               const std::array<double, 3>& fixedLogs) {
  // The normal equations, a * logs = b, summed over the usable days.
  double a[3][3] = {}, b[3] = {};
  for (int n = 1; n < kFitDays; ++n) {
    const DayCounts& d = days[static_cast<std::size_t>(n)];
    // Days nobody returned on have no logarithm, and days everybody returned on would divide by
    // zero in the weight below.
    if (d.qualifying < 1 || d.active <= 0 || d.active >= d.qualifying) continue;
    const double r = d.active / d.qualifying, f = d.factor / d.qualifying;
    // The inverse of the approximate variance of log r for a share r of n players, (1 - r) / (n *
    // r). With 100 players, r = 0.4 weighs 67 and r = 0.1 weighs 11, so the noisy late days pull
    // less.
    const double weight = d.qualifying * r / (1 - r);
    const std::array<double, 3> row = CurveRow(n);
    // Dividing by the mean factor leaves the retention the curve would show without ads. The part
    // owed to the fixed points is then moved to this side, so that just the free ones remain
    // unknown.
    double target = std::log(r / f);
    for (int k = 0; k < 3; ++k)
      if (!free[static_cast<std::size_t>(k)])
        target -= row[static_cast<std::size_t>(k)] * fixedLogs[static_cast<std::size_t>(k)];
    for (int j = 0; j < 3; ++j) {
      b[j] += weight * row[static_cast<std::size_t>(j)] * target;
      for (int k = 0; k < 3; ++k)
        a[j][k] += weight * row[static_cast<std::size_t>(j)] * row[static_cast<std::size_t>(k)];
    }
  }
  // Solve for the free points only (Gauss-Jordan on the free rows and columns).
  std::vector<int> idx;
  // A free point that no usable day touches has a zero diagonal; it is left out here and keeps its
  // default.
  for (int k = 0; k < 3; ++k)
    if (free[static_cast<std::size_t>(k)] && a[k][k] > 0) idx.push_back(k);
  std::array<double, 3> logs = fixedLogs;
  const std::size_t m = idx.size();
  std::vector<std::vector<double>> mat(m, std::vector<double>(m + 1));
  for (std::size_t r = 0; r < m; ++r) {
    for (std::size_t c = 0; c < m; ++c) mat[r][c] = a[idx[r]][idx[c]];
    mat[r][m] = b[idx[r]];
  }
  // The largest remaining entry of the column becomes the pivot, which keeps the division below
  // stable.
  for (std::size_t c = 0; c < m; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c; r < m; ++r)
      if (std::abs(mat[r][c]) > std::abs(mat[pivot][c])) pivot = r;
    std::swap(mat[c], mat[pivot]);
    // The usable days cannot separate the free points. If day 3 alone is usable, its row ties d1
    // and d7 together in one equation and the system is singular, so all three defaults are
    // returned.
    if (std::abs(mat[c][c]) < 1e-12) return fixedLogs;
    // The column is cleared above the pivot as well as below it, which leaves a diagonal matrix
    // and needs no back substitution.
    for (std::size_t r = 0; r < m; ++r) {
      if (r == c) continue;
      const double f = mat[r][c] / mat[c][c];
      for (std::size_t k = c; k <= m; ++k) mat[r][k] -= f * mat[c][k];
    }
  }
  for (std::size_t r = 0; r < m; ++r) logs[static_cast<std::size_t>(idx[r])] = mat[r][m] / mat[r][r];
  return logs;
}

// The fatigue strength under which two arms' retention, net of their own ads, is the same curve.
double FitStrength(const std::vector<PlayerSummary>& players, const std::vector<double>& w,
                   const std::string& armA, const std::string& armB) {
  // The squared gap between the arms' log net retention, summed over the days. The number of
  // qualifying players cancels, so active / factor is already retention over mean fatigue.
  auto error = [&](double s) {
    const auto a = CountDays(players, w, s, armA), b = CountDays(players, w, s, armB);
    double sum = 0;
    for (int n = 1; n < kFitDays; ++n) {
      const DayCounts &x = a[static_cast<std::size_t>(n)], &y = b[static_cast<std::size_t>(n)];
      // A day on which either arm has no returning player has no logarithm to compare.
      if (x.active <= 0 || y.active <= 0) continue;
      const double gap = std::log(x.active / x.factor) - std::log(y.active / y.factor);
      // The smaller arm limits how much a day can tell, so its returning players set the weight.
      sum += std::min(x.active, y.active) * gap * gap;
    }
    return sum;
  };
  // Golden-section search over strengths from 0 to 0.5.
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  // The two inner points split the range by the golden ratio, so one of them can be reused after
  // each cut and a step costs one new evaluation. The search assumes a single minimum in the
  // range.
  double lo = 0, hi = 0.5, x1 = hi - ratio * (hi - lo), x2 = lo + ratio * (hi - lo);
  double f1 = error(x1), f2 = error(x2);
  // Each step keeps 0.618 of the range, so 40 steps narrow 0.5 to about 2e-9.
  for (int i = 0; i < 40; ++i) {
    if (f1 <= f2) {
      // The order of these assignments matters: the old x1 and its error must move to x2 before x1
      // is computed anew. Ties also come here, so when the arms share no usable day the strength
      // ends near 0.
      hi = x2, x2 = x1, f2 = f1, x1 = hi - ratio * (hi - lo), f1 = error(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2, x2 = lo + ratio * (hi - lo), f2 = error(x2);
    }
  }
  return (lo + hi) / 2;
}

// The eCPM the default economics give a format. The index follows the list below, so its order has
// to match that of the per-format impressions and revenue in PlayerSummary.
double ReferenceEcpm(int format) {
  const sim::SimProfile p = fleet::DefaultEconomics();
  const sim::FormatProfile* f[] = {&p.max.interstitial, &p.max.rewarded, &p.max.rewardedInterstitial,
                                   &p.max.appOpen,      &p.max.banner,   &p.max.mrec};
  return f[format]->ecpm;
}

// Every estimate of one (re)sample of the players, by key.
class Estimator {
 public:
  // Arms, tiers and the last day come from the full set of players and not from the weights, so a
  // resample compares the same arms and reports the same tiers as the point estimate.
  Estimator(const std::vector<PlayerSummary>& players, const FitSettings& settings,
            std::vector<std::string> arms, std::vector<std::string> tiers, int lastDay)
      : players_(players),
        settings_(settings),
        arms_(std::move(arms)),
        tiers_(std::move(tiers)),
        lastDay_(lastDay) {}

  // Takes one weight per player, in the players' order. Keys the weighted players give no data for
  // are left out of the map.
  [[nodiscard]] std::map<std::string, double> Run(const std::vector<double>& w) const {
    std::map<std::string, double> out;
    double strength = settings_.defaults.fatigue ? settings_.defaults.fatigueStrength : 0;
    // With two arms the fitted strength replaces the default before retention is fitted. Just the
    // first two arms are compared, but the retention fit that follows uses all players.
    if (arms_.size() >= 2) out["fatigue.strength"] = strength = FitStrength(players_, w, arms_[0], arms_[1]);
    Retention(w, strength, out);
    Sessions(w, out);
    Tiers(w, out);
    return out;
  }

  // Which of d1, d7 and d30 are estimated. Days after 7 already lean on d30, and from day 14 on
  // the data is taken as enough to extend the curve to it.
  [[nodiscard]] std::array<bool, 3> FreePoints() const {
    return {lastDay_ >= 1, lastDay_ >= 7, lastDay_ >= 14};
  }

 private:
  void Retention(const std::vector<double>& w, double strength, std::map<std::string, double>& out) const {
    const auto days = CountDays(players_, w, strength);
    const fleet::Population& d = settings_.defaults;
    const std::array<double, 3> logs =
        FitCurve(days, FreePoints(), {std::log(d.d1), std::log(d.d7), std::log(d.d30)});
    // Rounding and noise could make the fitted curve rise or pass 1. Each point is therefore
    // capped by the one before it, and the lower bounds keep it above zero.
    const double d1 = std::clamp(std::exp(logs[0]), 1e-4, 1.0);
    const double d7 = std::clamp(std::exp(logs[1]), 1e-5, d1);
    const double d30 = std::clamp(std::exp(logs[2]), 1e-6, d7);
    const char* keys[] = {"retention.d1", "retention.d7", "retention.d30"};
    const double values[] = {d1, d7, d30};
    // Points that were not free are left out of the map, which is how later steps know that they
    // are defaults.
    for (int k = 0; k < 3; ++k)
      if (FreePoints()[static_cast<std::size_t>(k)]) out[keys[k]] = values[k];
  }

  // Gathers activity in one pass over the players, then writes a key where its denominator has
  // data.
  void Sessions(const std::vector<double>& w, std::map<std::string, double>& out) const {
    double sessions = 0, activeDays = 0, logSum = 0, logSquares = 0, lengths = 0, clicks = 0, impressions = 0;
    std::array<double, 24> hours{};
    for (std::size_t i = 0; i < players_.size(); ++i) {
      const PlayerSummary& p = players_[i];
      if (w[i] == 0) continue;
      // Days without a session add nothing to either sum, so the ratio is sessions per active day
      // and not per day of life.
      for (int n = 0; n <= std::min(p.lastDay, kFitDays - 1); ++n)
        if (p.sessions[static_cast<std::size_t>(n)] > 0)
          sessions += w[i] * p.sessions[static_cast<std::size_t>(n)], activeDays += w[i];
      for (double m : p.sessionMinutes) {
        // The clamp keeps a zero length out of the logarithm and stops a session left open for
        // hours from dominating the spread.
        const double l = std::log(std::clamp(m, 0.5, 180.0));
        logSum += w[i] * l, logSquares += w[i] * l * l, lengths += w[i];
      }
      for (int h = 0; h < 24; ++h)
        hours[static_cast<std::size_t>(h)] += w[i] * p.startHours[static_cast<std::size_t>(h)];
      clicks += w[i] * p.clicks;
      for (int f = 0; f < fleet::kFormats; ++f)
        impressions += w[i] * p.impressions[static_cast<std::size_t>(f)];
    }
    // An active day has at least one session, so the rate cannot fall below 1.
    if (activeDays > 0) out["sessions.per_day"] = std::max(1.0, sessions / activeDays);
    if (lengths > 1) {
      const double mean = logSum / lengths;
      // The exponential of the mean log is the median of a log-normal. Sessions of 5 and 20
      // minutes give 10 minutes with a spread of 0.69.
      out["sessions.minutes"] = std::exp(mean);
      // Rounding can push the variance of nearly equal lengths slightly below zero, which the
      // square root would turn into NaN.
      out["sessions.spread"] = std::sqrt(std::max(0.0, logSquares / lengths - mean * mean));
    }
    // The 24 hour keys are written together or not at all, scaled to a mean of 1: an hour with a
    // twelfth of the starts gets 2.
    const double total = std::accumulate(hours.begin(), hours.end(), 0.0);
    if (total > 0)
      for (int h = 0; h < 24; ++h)
        out[fmt::format("hours.{}", h)] = 24 * hours[static_cast<std::size_t>(h)] / total;
    // Each player taps at the population's rate times a log-normal factor of spread 0.5, whose mean
    // is exp(0.125): the rate the players show is that much above the population's.
    if (impressions > 0) out["behaviour.tap_ads"] = std::min(1.0, clicks / impressions / std::exp(0.125));
  }

  // Measures each tier's share of players and how its revenue compares with the reference eCPMs
  // for the same mix of formats.
  void Tiers(const std::vector<double>& w, std::map<std::string, double>& out) const {
    std::map<std::string, double> players, revenue, reference;
    double all = 0;
    for (std::size_t i = 0; i < players_.size(); ++i) {
      const PlayerSummary& p = players_[i];
      players[p.tier] += w[i];
      all += w[i];
      for (int f = 0; f < fleet::kFormats; ++f) {
        revenue[p.tier] += w[i] * p.revenue[static_cast<std::size_t>(f)];
        // eCPM is paid per thousand impressions. With 2000 impressions at a reference of 10 the
        // expected revenue is 20, so actual revenue of 30 gives a multiplier of 1.5.
        reference[p.tier] += w[i] * p.impressions[static_cast<std::size_t>(f)] * ReferenceEcpm(f) / 1000;
      }
    }
    for (const std::string& t : tiers_) {
      // A tier that a resample happened not to draw gets share 0, and that draw counts towards its
      // interval. Its eCPM key is left out instead, because there is nothing to divide by.
      out["tiers." + t + ".share"] = all > 0 ? players[t] / all : 0;
      if (reference[t] > 0) out["tiers." + t + ".ecpm"] = revenue[t] / reference[t];
    }
  }

  // Held by reference, so the players and settings must outlive the estimator.
  const std::vector<PlayerSummary>& players_;
  const FitSettings& settings_;
  std::vector<std::string> arms_, tiers_;
  int lastDay_;
};

// Arm names from the largest arm to the smallest, ties by name. The order decides which two arms
// the fatigue fit compares. Players without an arm are not counted.
std::vector<std::string> ArmsOf(const std::vector<PlayerSummary>& players) {
  std::map<std::string, int> count;
  for (const PlayerSummary& p : players)
    if (!p.arm.empty()) ++count[p.arm];
  // Negated counts make the ascending sort put the largest arm first.
  std::vector<std::pair<int, std::string>> byCount;
  for (const auto& [arm, n] : count) byCount.emplace_back(-n, arm);
  std::sort(byCount.begin(), byCount.end());
  std::vector<std::string> arms;
  for (const auto& [n, arm] : byCount) arms.push_back(arm);
  return arms;
}

// The distinct tiers in alphabetical order, which becomes their order in the fitted population.
std::vector<std::string> TiersOf(const std::vector<PlayerSummary>& players) {
  std::set<std::string> tiers;
  for (const PlayerSummary& p : players) tiers.insert(p.tier);
  return {tiers.begin(), tiers.end()};
}

// Writes the estimates into a population that starts as the defaults; fields whose keys are absent
// keep what they hold.
void Apply(fleet::Population& p, const std::map<std::string, double>& v,
           const std::vector<std::string>& tiers, const fleet::Population& defaults) {
  auto set = [&](const char* key, double& field) {
    if (auto it = v.find(key); it != v.end()) field = it->second;
  };
  set("retention.d1", p.d1);
  set("retention.d7", p.d7);
  set("retention.d30", p.d30);
  // A kept default may lie above a fitted point: with a fitted d1 of 0.2 and a default d7 of 0.25,
  // d7 drops to 0.2 so that the curve never rises.
  p.d7 = std::min(p.d7, p.d1), p.d30 = std::min(p.d30, p.d7);
  set("sessions.per_day", p.sessionsPerDay);
  set("sessions.minutes", p.sessionMinutes);
  set("sessions.spread", p.sessionSpread);
  set("behaviour.tap_ads", p.tapAds);
  set("fatigue.strength", p.fatigueStrength);
  if (v.count("hours.0"))
    for (int h = 0; h < 24; ++h) p.hours[static_cast<std::size_t>(h)] = v.at(fmt::format("hours.{}", h));
  // The export's tiers replace the default list altogether, so a default tier with no player in
  // the export disappears.
  p.tiers.clear();
  for (const std::string& t : tiers) {
    // A tier unknown to the defaults starts with eCPM multiplier and fill of 1. A default of the
    // same name overrides both, and a fitted eCPM overrides that; fill is not fitted.
    fleet::Population::Tier tier{t, v.at("tiers." + t + ".share"), 1, 1};
    for (const auto& d : defaults.tiers)
      if (d.name == t) tier.ecpm = d.ecpm, tier.fill = d.fill;
    if (auto it = v.find("tiers." + t + ".ecpm"); it != v.end()) tier.ecpm = it->second;
    p.tiers.push_back(tier);
  }
  double shares = 0;
  for (const auto& t : p.tiers) shares += t.share;
  // Brings the shares to a sum of 1, and divides by 1 when they are all zero.
  for (auto& t : p.tiers) t.share /= shares > 0 ? shares : 1;
}

}  // namespace

// Runs the point estimate, then the resamples, applies the point values to the defaults, and last
// compares the resulting curve with the observed days.
PopulationFitResult FitPopulation(const std::vector<PlayerSummary>& players, const FitSettings& settings) {
  PopulationFitResult fit;
  fit.population = settings.defaults;
  fit.players = static_cast<int>(players.size());
  for (const PlayerSummary& p : players) fit.lastDay = std::max(fit.lastDay, p.lastDay);
  fit.arms = ArmsOf(players);
  const std::vector<std::string> tiers = TiersOf(players);
  const Estimator estimator(players, settings, fit.arms, tiers, fit.lastDay);
  const std::vector<double> ones(players.size(), 1.0);
  const std::map<std::string, double> point = estimator.Run(ones);

  // Intervals: the same estimates on resamples of the players (drawn with replacement, seeded).
  std::map<std::string, std::vector<double>> draws;
  // One random state runs through all resamples, so the intervals repeat for the same seed,
  // players and player order.
  std::uint64_t state = fleet::KeyedRandom::Mix(settings.seed ^ 0x706f7066697400ULL);
  for (int r = 0; r < settings.resamples && players.size() >= kMinPlayers; ++r) {
    // Drawing a player adds 1 to their weight, so a resample is a list of counts that sums to the
    // number of players and no summary is copied.
    std::vector<double> w(players.size(), 0.0);
    for (std::size_t i = 0; i < players.size(); ++i) {
      state = fleet::KeyedRandom::Mix(state + 0x9e3779b97f4a7c15ULL);
      w[state % players.size()] += 1;
    }
    for (const auto& [key, value] : estimator.Run(w)) draws[key].push_back(value);
  }
  for (const auto& [key, value] : point) {
    FittedKey k{key, value, std::nullopt, std::nullopt, fit.players, ""};
    // A key that appeared in no resample gets an empty list here, and so no interval.
    std::vector<double>& d = draws[key];
    // Fewer than 20 draws are too few for the outer percentiles. With 200 draws the indexes are 4
    // and 194, the fifth and the 195th sorted values.
    if (d.size() >= 20) {
      std::sort(d.begin(), d.end());
      k.low = d[static_cast<std::size_t>(0.025 * static_cast<double>(d.size() - 1))];
      k.high = d[static_cast<std::size_t>(0.975 * static_cast<double>(d.size() - 1))];
    }
    if (key == "retention.d30" && fit.lastDay < 30)
      k.note = fmt::format("the export reaches day {}: day 30 through the curve", fit.lastDay);
    if (key.rfind("retention", 0) == 0)
      k.note +=
          std::string(k.note.empty() ? "" : "; ") +
          (point.count("fatigue.strength") ? "net of the fitted fatigue" : "net of the default fatigue");
    // The 24 hour weights are not listed singly; one "hours" entry below stands for them, and
    // PopulationDocument looks for that name.
    if (key.rfind("hours.", 0) != 0) fit.fitted.push_back(k);
  }
  if (point.count("hours.0"))
    fit.fitted.push_back({"hours", 24, std::nullopt, std::nullopt, fit.players, "24 weights, mean 1"});
  Apply(fit.population, point, tiers, settings.defaults);

  // From here on the result records which keys were not estimated, with the reason shown to the
  // user.
  const std::array<bool, 3> free = estimator.FreePoints();
  if (!free[1])
    fit.kept.push_back({"retention.d7", fmt::format("the export reaches day {}, not day 7", fit.lastDay)});
  if (!free[2])
    fit.kept.push_back(
        {"retention.d30", fmt::format("the export reaches day {}, under day 14", fit.lastDay)});
  if (fit.arms.size() < 2)
    fit.kept.push_back({"fatigue.strength",
                        "one configuration's players cannot tell fatigue from retention (name two "
                        "arms of a test with --arm-param)"});
  for (const char* key : {"tiers.*.fill", "connection.offline_share", "connection.drops_per_hour"})
    fit.kept.push_back({key, "the export holds no ad loads or connection states"});
  for (const char* key : {"behaviour.take_rewarded", "behaviour.watch_to_end", "behaviour.buy_looks"})
    fit.kept.push_back({key, "the export's events do not show offers declined or ads closed early"});
  for (const char* key : {"devices", "play.pace", "play.pace_spread", "play.skill"})
    fit.kept.push_back({key, "not estimated from an export"});
  if (!point.count("behaviour.tap_ads"))
    fit.kept.push_back({"behaviour.tap_ads", "no full-screen impression in the export"});

  // The strength now in the population is used, so the predicted days carry the same fatigue as
  // the fitted one when two arms gave it.
  const double strength = fit.population.fatigue ? fit.population.fatigueStrength : 0;
  const auto days = CountDays(players, ones, strength);
  for (int n = 1; n <= std::min(fit.lastDay, kFitDays - 1); ++n) {
    const DayCounts& d = days[static_cast<std::size_t>(n)];
    if (d.qualifying < 1) continue;
    // The curve holds retention without ads, so it is multiplied by the mean factor of the day's
    // players before it is compared with what was observed.
    fit.retention.push_back({n, static_cast<int>(d.qualifying), d.active / d.qualifying,
                             d.factor / d.qualifying,
                             fit.population.RetentionOn(n) * d.factor / d.qualifying});
  }
  return fit;
}

// Writes the fitted keys and leaves out those kept at their defaults, so the document does not
// present a default as a finding. The tiers are written in any case.
nlohmann::ordered_json PopulationDocument(const PopulationFitResult& fit) {
  const fleet::Population& p = fit.population;
  nlohmann::ordered_json doc;
  nlohmann::ordered_json tiers = nlohmann::ordered_json::array();
  for (const auto& t : p.tiers)
    tiers.push_back({{"name", t.name}, {"share", t.share}, {"ecpm", t.ecpm}, {"fill", t.fill}});
  doc["tiers"] = tiers;
  auto has = [&](const std::string& key) {
    return std::any_of(fit.fitted.begin(), fit.fitted.end(),
                       [&](const FittedKey& k) { return k.key == key; });
  };
  // Both start as null and stay empty until a key is set, so a section without fitted keys is left
  // out.
  nlohmann::ordered_json retention, sessions;
  if (has("retention.d1")) retention["d1"] = p.d1;
  if (has("retention.d7")) retention["d7"] = p.d7;
  if (has("retention.d30")) retention["d30"] = p.d30;
  if (!retention.empty()) doc["retention"] = retention;
  if (has("sessions.per_day")) sessions["per_day"] = p.sessionsPerDay;
  // The spread is estimated from the same lengths as the minutes, so one check covers both.
  if (has("sessions.minutes")) sessions["minutes"] = p.sessionMinutes, sessions["spread"] = p.sessionSpread;
  if (!sessions.empty()) doc["sessions"] = sessions;
  if (has("behaviour.tap_ads")) doc["behaviour"] = {{"tap_ads", p.tapAds}};
  if (has("fatigue.strength")) doc["fatigue"] = {{"strength", p.fatigueStrength}};
  if (has("hours")) doc["hours"] = p.hours;
  return doc;
}

// A bound that was not computed is written as null, so a missing interval differs from an interval
// at zero. A positive residual means the export retained more players than the fitted population.
nlohmann::ordered_json FitJson(const PopulationFitResult& fit) {
  nlohmann::ordered_json fitted = nlohmann::ordered_json::array(), kept = nlohmann::ordered_json::array(),
                         retention = nlohmann::ordered_json::array();
  for (const FittedKey& k : fit.fitted)
    fitted.push_back({{"key", k.key},
                      {"value", k.value},
                      {"low", k.low ? nlohmann::ordered_json(*k.low) : nlohmann::ordered_json()},
                      {"high", k.high ? nlohmann::ordered_json(*k.high) : nlohmann::ordered_json()},
                      {"players", k.players},
                      {"note", k.note}});
  for (const KeptKey& k : fit.kept) kept.push_back({{"key", k.key}, {"reason", k.reason}});
  for (const RetentionPoint& r : fit.retention)
    retention.push_back({{"day", r.day},
                         {"players", r.players},
                         {"observed", r.observed},
                         {"fatigue_factor", r.fatigue},
                         {"predicted", r.predicted},
                         {"residual", r.observed - r.predicted}});
  return {{"players", fit.players},
          {"last_day", fit.lastDay},
          {"arms", fit.arms},
          {"fitted", fitted},
          {"kept", kept},
          {"retention", retention},
          {"population", PopulationDocument(fit)}};
}

// The same findings as aligned text. Retention is shown in percent and its residual in points:
// 0.412 observed against 0.400 predicted prints +1.2 pts.
std::string FitText(const PopulationFitResult& fit) {
  std::string out = fmt::format(
      "{} players, days 0 to {} of their lives{}\n\nFitted (95% bootstrap intervals)\n", fit.players,
      fit.lastDay, fit.arms.size() >= 2 ? fmt::format(", arms {} and {}", fit.arms[0], fit.arms[1]) : "");
  for (const FittedKey& k : fit.fitted) {
    // The interval is printed when both bounds exist; otherwise the column stays blank.
    std::string interval = k.low && k.high ? fmt::format(" [{:.4g}, {:.4g}]", *k.low, *k.high) : "";
    if (k.key == "hours") interval = "";
    out += fmt::format("  {:<22} {:>8.4g}{:<22} {}\n", k.key, k.value, interval, k.note);
  }
  out += "\nKept at their defaults\n";
  for (const KeptKey& k : fit.kept) out += fmt::format("  {:<26} {}\n", k.key, k.reason);
  out +=
      "\nRetention by day n: the export against the fitted population\n  day  players  export  fitted  "
      "residual\n";
  for (const RetentionPoint& r : fit.retention)
    out += fmt::format("  D{:<3} {:>7}  {:>5.1f}%  {:>5.1f}%  {:+.1f} pts\n", r.day, r.players,
                       r.observed * 100, r.predicted * 100, (r.observed - r.predicted) * 100);
  return out;
}

}  // namespace tune
