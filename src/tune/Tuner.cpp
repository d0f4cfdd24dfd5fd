/*
 * Searches a space of knob values for a candidate that beats the base on the same players. Run
 * drives the steps in a fixed order: Propose plays the base and batches of proposals on a small
 * fleet, Extend gives the survivors more players stage by stage, Holdout replays the winner under
 * another seed, and Robustness repeats that under changed populations. The steps share
 * result_.candidates and rows_, which use one index, with the base at 0. Score reads both rows, so
 * Propose and Extend play the base along with the candidates it is compared with.
 */
#include "tune/Tuner.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "fleet/life/KeyedRandom.h"
#include "tune/TuneFigures.h"

namespace tune {

namespace {

std::vector<int> SizesOf(const SearchSpace& space) {
  std::vector<int> sizes;
  for (const Knob& k : space.knobs) sizes.push_back(static_cast<int>(k.values.size()));
  return sizes;
}

// How far a value lies past its bound, relative to the bound's scale (0 within it).
double Past(double value, double bound, bool isMin, double scale) {
  // A minimum of 0.4 with a value of 0.3 and a scale of 0.4 gives 0.1 / 0.4 = 0.25. A value
  // exactly on its bound gives 0, so bounds are inclusive. The scale must be above 0.
  const double over = isMin ? bound - value : value - bound;
  return over > 0 ? over / scale : 0;
}

}  // namespace

// The space, the builder and the fleet are held by reference and must outlive the Tuner, while the
// population and the options are its own copies.
Tuner::Tuner(const SearchSpace& space, const CandidateBuilder& builder, CandidateFleet& fleet,
             fleet::Population population, TuneOptions options, Progress progress)
    : space_(space),
      builder_(builder),
      fleet_(fleet),
      population_(std::move(population)),
      options_(options),
      progress_(std::move(progress)),
      proposer_(SizesOf(space), options.seed) {
  result_.options = options_;
  result_.objectiveDay = ResolvedDay(space_.objective, options_.days);
  result_.objectiveLabel = space_.objective.Label(result_.objectiveDay);
  // The holdout's seed is derived from the search's, so one option seed reproduces the whole run
  // while the holdout does not replay the search's seed. The shift leaves the value below 2^63, so
  // it also fits a signed 64-bit integer.
  result_.holdoutSeed = fleet::KeyedRandom::Mix(options_.seed ^ 0x686f6c646f7574ULL) >> 1;
}

void Tuner::Say(const std::string& line) const {
  if (progress_) progress_(line);
}

fleet::FleetSettings Tuner::Settings(std::uint64_t players, std::uint64_t seed) const {
  fleet::FleetSettings s;
  s.players = players;
  s.days = options_.days;
  s.seed = seed;
  return s;
}

std::size_t Tuner::Budget() const {
  // No more candidates than the space holds: its points, and the base when it is not one of them.
  const std::uint64_t space = proposer_.GridSize() + (builder_.Base().point ? 0 : 1);
  // With a budget of 30, a space of 12 points and a base outside it, this gives 13. The lower
  // bound of 1 keeps room for the base even when a budget of 0 is asked for.
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(options_.budget, 1, space));
}

std::vector<Stage> Tuner::Plan() const {
  // Halve the candidates and double the players until the full fleet, from a first stage of at
  // least `minPlayers` players (the full fleet when it is smaller) and at least two candidates at the end.
  const std::size_t budget = Budget();
  int halvings = 0;
  // With 1000 players, a minimum of 100 and a budget of 30, this stops at 3 halvings, since a
  // fourth would start at 62 players. The stages are then 30 × 125, 15 × 250, 8 × 500 and 4 ×
  // 1000. Candidate counts round up, player counts round down, and the last stage takes the full
  // player count directly.
  while ((options_.players >> (halvings + 1)) >= std::min(options_.minPlayers, options_.players) &&
         (budget >> (halvings + 1)) >= 2)
    ++halvings;
  std::vector<Stage> stages;
  for (int s = 0; s <= halvings; ++s)
    stages.push_back({std::max<std::size_t>((budget + (std::size_t{1} << s) - 1) >> s, 1),
                      s == halvings ? options_.players : options_.players >> (halvings - s)});
  return stages;
}

std::vector<ConstraintCheck> Tuner::Check(const fleet::Aggregate& base, const fleet::Aggregate& candidate,
                                          const fleet::FleetSettings& settings) const {
  std::vector<ConstraintCheck> checks;
  for (const Constraint& c : space_.constraints) {
    ConstraintCheck check;
    check.constraint = c;
    check.day = ResolvedDay(c.figure, options_.days);
    check.figure = CompareFigure(c.figure, base, candidate, settings);
    const fleet::Estimate& own = check.figure.arm;
    const fleet::Estimate& diff = check.figure.difference;
    if (!own.available || !diff.available) {
      // A figure that cannot be computed counts as a broken constraint with a fixed violation of
      // 1, so a candidate cannot pass for lack of data.
      check.met = false;
      check.violation = 1;
    } else {
      // The floor of 1e-9 keeps the division in Past defined when the base's figure is 0. Absolute
      // bounds use the larger of this scale and the bound's own size; bounds on the difference use
      // this scale alone. With a base of 0.40, a minimum difference of -0.01 and a measured -0.03,
      // the violation is 0.02 / 0.40 = 0.05.
      const double scale = std::max({std::abs(check.figure.control.value), 1e-9});
      if (c.min) check.violation += Past(own.value, *c.min, true, std::max(std::abs(*c.min), scale));
      if (c.max) check.violation += Past(own.value, *c.max, false, std::max(std::abs(*c.max), scale));
      if (c.minVsBase) check.violation += Past(diff.value, *c.minVsBase, true, scale);
      if (c.maxVsBase) check.violation += Past(diff.value, *c.maxVsBase, false, scale);
      // The bounds of one constraint add up, and the exact comparison with 0 works because Past
      // returns a plain 0 within a bound.
      check.met = check.violation == 0;
    }
    checks.push_back(check);
  }
  return checks;
}

void Tuner::Score(std::size_t i) {
  CandidateResult& r = result_.candidates[i];
  const fleet::Aggregate& base = rows_[0];
  const fleet::Aggregate& mine = rows_[i];
  // The fleet size is taken from the rows themselves, so the same code scores a candidate after
  // its first batch and after each extension.
  const fleet::FleetSettings settings = Settings(mine.rows().size(), options_.seed);
  r.players = mine.rows().size();
  r.objective = CompareFigure(space_.objective, base, mine, settings);
  r.constraints = Check(base, mine, settings);
  r.feasible = std::all_of(r.constraints.begin(), r.constraints.end(), [](const auto& c) { return c.met; });
  const fleet::Estimate& rel = r.objective.relative;
  const fleet::Estimate& diff = r.objective.difference;
  // The relative gain where the base's figure is not 0; else the difference itself.
  r.score = rel.available ? rel.value : diff.available ? diff.value : -1;
  // The fixed 1 for each broken constraint outweighs ordinary gains, and the violation tells the
  // search which way is less bad. A gain of 0.05 with one constraint missed by 0.2 scores 0.05 -
  // 1.2 = -1.15.
  for (const ConstraintCheck& c : r.constraints)
    if (!c.met) r.score -= 1 + c.violation;
}

void Tuner::Propose(std::uint64_t players) {
  const fleet::FleetSettings settings = Settings(players, options_.seed);
  const std::size_t budget = Budget();
  // The base first: every candidate is measured against it on the same players. It is played with the
  // first batch of proposals.
  result_.candidates.push_back({builder_.Base(), 0, {}, {}, true, 0});
  if (result_.candidates[0].candidate.point) proposer_.Add(*result_.candidates[0].candidate.point);
  // The second condition forces one pass even when the budget is 1, so that the base is played
  // although there is nothing to propose.
  while (result_.candidates.size() < budget || rows_.empty()) {
    const std::vector<Point> points =
        result_.candidates.size() < budget
            ? proposer_.Next(std::min(options_.batch, budget - result_.candidates.size()))
            : std::vector<Point>{};
    if (points.empty() && !rows_.empty()) break;
    // Entries from this index on have a candidate but no rows yet. On the first pass it is 0,
    // which takes in the base.
    const std::size_t from = rows_.size();
    for (const Point& p : points) result_.candidates.push_back({builder_.Build(p), 0, {}, {}, true, 0});
    // The pointers are gathered only after the whole batch has been added, because growing
    // result_.candidates could move its elements and leave them dangling.
    std::vector<const Candidate*> batch;
    for (std::size_t i = from; i < result_.candidates.size(); ++i)
      batch.push_back(&result_.candidates[i].candidate);
    std::vector<fleet::Aggregate> played = fleet_.Play(batch, settings, population_, 0, players);
    for (std::size_t i = from; i < result_.candidates.size(); ++i)
      rows_.push_back(std::move(played[i - from]));
    // Every candidate is scored against the base, which is scored first.
    for (std::size_t i = from; i < result_.candidates.size(); ++i) {
      Score(i);
      // The proposer hears the penalized score, and only for candidates that are points of the
      // space; a base outside it is scored but not told.
      if (result_.candidates[i].candidate.point)
        proposer_.Tell(*result_.candidates[i].candidate.point, result_.candidates[i].score);
    }
    if (points.empty()) break;
    const std::size_t best = Ranked({}).front();
    Say(fmt::format("tune: {} of {} candidates on {} players; best so far {} ({:+.2f}% {})",
                    result_.candidates.size(), budget, players,
                    result_.candidates[best].candidate.Describe(space_), result_.candidates[best].score * 100,
                    result_.objectiveLabel));
  }
}

void Tuner::Extend(const std::vector<std::size_t>& which, std::uint64_t players) {
  const std::uint64_t from = rows_[0].rows().size();
  // The base's row count stands for that of each candidate passed in, so these must have been
  // played in every earlier stage. Only the missing players are played: going from 125 to 250
  // plays the 125 players that start at index 125 and appends them.
  if (players <= from) return;
  std::vector<std::size_t> all{0};
  for (std::size_t i : which)
    if (i != 0) all.push_back(i);
  std::vector<const Candidate*> batch;
  for (std::size_t i : all) batch.push_back(&result_.candidates[i].candidate);
  std::vector<fleet::Aggregate> played =
      fleet_.Play(batch, Settings(players, options_.seed), population_, from, players - from);
  for (std::size_t k = 0; k < all.size(); ++k) rows_[all[k]].Append(std::move(played[k]));
  for (std::size_t i : all) Score(i);
}

std::vector<std::size_t> Tuner::Ranked(const std::vector<std::size_t>& among) const {
  std::vector<std::size_t> order = among;
  if (order.empty()) {
    order.resize(result_.candidates.size());
    std::iota(order.begin(), order.end(), 0);
  }
  // The stable sort leaves equals in their given order. When all candidates are ranked the base
  // stands first, so a candidate that merely ties with it on all three keys does not displace it.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const CandidateResult &x = result_.candidates[a], &y = result_.candidates[b];
    if (x.players != y.players) return x.players > y.players;  // the larger fleet's figures first
    if (x.feasible != y.feasible) return x.feasible;
    return x.score > y.score;
  });
  return order;
}

void Tuner::Holdout() {
  const CandidateResult& best = result_.candidates[result_.best];
  const fleet::FleetSettings settings = Settings(options_.holdout, result_.holdoutSeed);
  std::vector<fleet::Aggregate> played = fleet_.Play({&result_.candidates[0].candidate, &best.candidate},
                                                     settings, population_, 0, options_.holdout);
  result_.holdoutObjective = CompareFigure(space_.objective, played[0], played[1], settings);
  result_.holdoutConstraints = Check(played[0], played[1], settings);
  result_.livePlayers = PlayersForPower(space_.objective, played[0], played[1], settings);
  const fleet::Estimate& diff = result_.holdoutObjective.difference;
  // The whole interval must lie above 0: a difference of 0.02 with a low end of -0.01 is no gain.
  // A missing interval is no gain either.
  const bool gain = diff.available && diff.low && *diff.low > 0;
  const auto broken = std::find_if(result_.holdoutConstraints.begin(), result_.holdoutConstraints.end(),
                                   [](const ConstraintCheck& c) { return !c.met; });
  if (!gain) {
    result_.reason = fmt::format("on {} fresh players the gain in {} is not clear of 0", options_.holdout,
                                 result_.objectiveLabel);
  } else if (broken != result_.holdoutConstraints.end()) {
    result_.reason = fmt::format("on {} fresh players it breaks the constraint on {}", options_.holdout,
                                 broken->constraint.figure.Label(broken->day));
  } else {
    // This is the one place that sets Ship; on the other paths the verdict keeps its default,
    // KeepBase.
    result_.verdict = Verdict::Ship;
    result_.reason =
        fmt::format("on {} fresh players it beats the base, and keeps every constraint", options_.holdout);
  }
}

std::vector<std::pair<std::string, fleet::Population>> Tuner::Alternatives(const fleet::Population& p) {
  std::vector<std::pair<std::string, fleet::Population>> out;
  auto add = [&](std::string name, auto change) {
    fleet::Population q = p;
    change(q);
    out.emplace_back(std::move(name), std::move(q));
  };
  add("fatigue halved", [](fleet::Population& q) { q.fatigueStrength /= 2; });
  // The strength is capped at 1, so 0.3 becomes 0.6 but 0.7 becomes 1.
  add("fatigue doubled",
      [](fleet::Population& q) { q.fatigueStrength = std::min(1.0, q.fatigueStrength * 2); });
  add("retention 20% lower", [](fleet::Population& q) { q.d1 *= 0.8, q.d7 *= 0.8, q.d30 *= 0.8; });
  add("retention 20% higher", [](fleet::Population& q) {
    // The assignments run left to right, so each later day is capped by the value just raised
    // before it, and retention cannot rise with age. With d1 at 0.9 and d7 at 0.85, both end at 1.
    // Lowering all three by one factor needs no such cap.
    q.d1 = std::min(1.0, q.d1 * 1.2), q.d7 = std::min(q.d1, q.d7 * 1.2), q.d30 = std::min(q.d7, q.d30 * 1.2);
  });
  return out;
}

void Tuner::Robustness() {
  const CandidateResult& best = result_.candidates[result_.best];
  // The holdout's seed and size are reused, so a row differs from the holdout's comparison only by
  // the population. The base is replayed too, as its figures change with the population.
  const fleet::FleetSettings settings = Settings(options_.holdout, result_.holdoutSeed);
  for (const auto& [name, population] : Alternatives(population_)) {
    Say(fmt::format("tune: robustness: {} ({} players)", name, options_.holdout));
    std::vector<fleet::Aggregate> played = fleet_.Play({&result_.candidates[0].candidate, &best.candidate},
                                                       settings, population, 0, options_.holdout);
    RobustnessRow row;
    row.scenario = name;
    row.objective = CompareFigure(space_.objective, played[0], played[1], settings);
    const fleet::Estimate& d = row.objective.difference;
    row.beatsBase = d.available && d.low && *d.low > 0;
    result_.robustness.push_back(row);
  }
}

// Serves one call for each Tuner: the candidates, rows and robustness table are appended to and
// not cleared at the start.
TuneResult Tuner::Run() {
  result_.stages = Plan();
  Say(fmt::format("tune: {} candidates at most in a space of {}; stages {}", Budget(), proposer_.GridSize(),
                  [&] {
                    std::string s;
                    for (const Stage& st : result_.stages)
                      s += fmt::format("{}{} × {}", s.empty() ? "" : ", ", st.candidates, st.players);
                    return s;
                  }()));
  Propose(result_.stages.front().players);
  // The plan's count is an upper limit; the proposer may have run out of points earlier.
  result_.stages.front().candidates = result_.candidates.size();
  std::vector<std::size_t> alive(result_.candidates.size());
  std::iota(alive.begin(), alive.end(), 0);
  for (std::size_t s = 1; s < result_.stages.size(); ++s) {
    std::vector<std::size_t> ranked = Ranked(alive);
    // The base takes no survivor's place, since Extend plays it in any case. Of 30 entries with
    // the base, 15 others stay, then 8, then 4.
    ranked.erase(std::remove(ranked.begin(), ranked.end(), std::size_t{0}), ranked.end());
    const std::size_t keep = std::min(ranked.size(), std::max<std::size_t>((alive.size() + 1) / 2, 1));
    alive.assign(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(keep));
    result_.stages[s].candidates = alive.size();
    Say(fmt::format("tune: stage {} of {}: {} candidates on {} players", s + 1, result_.stages.size(),
                    alive.size(), result_.stages[s].players));
    Extend(alive, result_.stages[s].players);
    // The rows of the candidates left behind are no longer needed: their figures are kept.
    for (std::size_t i = 1; i < rows_.size(); ++i)
      if (std::find(alive.begin(), alive.end(), i) == alive.end()) rows_[i] = fleet::Aggregate();
  }
  // Candidates dropped earlier have fewer players and sort behind, so the front is the base or a
  // survivor of the last stage.
  const std::vector<std::size_t> ranked = Ranked({});
  result_.best = ranked.front();
  const CandidateResult& best = result_.candidates[result_.best];
  if (result_.best == 0 || !best.feasible || best.score <= 0) {
    // The base is skipped, as it may itself miss a bound. With no other candidate this is true for
    // an empty range, hence the size check below.
    const bool none = std::none_of(result_.candidates.begin() + 1, result_.candidates.end(),
                                   [](const CandidateResult& c) { return c.feasible; });
    result_.reason = none && !space_.constraints.empty() && result_.candidates.size() > 1
                         ? "no candidate meets every constraint"
                         : fmt::format("no candidate beat the base on {} players", options_.players);
    result_.best = 0;
  } else {
    Say(fmt::format("tune: holdout: {} and the base on {} fresh players", best.candidate.Describe(space_),
                    options_.holdout));
    Holdout();
  }
  // A candidate that fails the holdout keeps its index in best, so its robustness rows are still
  // filled in although the verdict is KeepBase.
  if (result_.best != 0) Robustness();
  result_.lives = fleet_.lives();
  return result_;
}

}  // namespace tune
