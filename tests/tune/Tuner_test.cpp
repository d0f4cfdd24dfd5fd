/*
 * Runs the Tuner against a fake fleet whose true revenue is a known formula, so the tests can tell
 * whether the search found the real optimum. FormulaFleet answers each Play call with one session
 * per player, built from the candidate's knob values and keyed random draws. The tests cover a
 * single peak, a three-knob space, a constraint that only the base meets and a space without
 * differences; a last one drives Proposer by hand. Index 0 of the candidates is the base
 * throughout, so a best of 0 means that nothing beat it.
 */
#include "tune/Tuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "fleet/life/KeyedRandom.h"

namespace tune {
namespace {

// A configuration's true revenue per player and interstitials per session, from its knob values.
using Truth = std::function<std::pair<double, int>(const std::vector<nlohmann::json>& values)>;

// Players whose revenue is the candidate's true figure times the player's own factor (the same for
// every candidate, as the keyed draws make it), with a little noise of each candidate's own.
class FormulaFleet final : public CandidateFleet {
 public:
  explicit FormulaFleet(Truth truth) : truth_(std::move(truth)) {}

  // Of the settings only the seed is used, and the population is ignored. Results depend on the
  // seed, the player's index and the candidate's place in the call, so repeating a call gives the
  // same rows.
  std::vector<fleet::Aggregate> Play(const std::vector<const Candidate*>& candidates,
                                     const fleet::FleetSettings& settings, const fleet::Population&,
                                     std::uint64_t first, std::uint64_t count) override {
    std::vector<fleet::Aggregate> out(candidates.size());
    for (std::size_t c = 0; c < candidates.size(); ++c) {
      const auto [revenue, interstitials] = truth_(candidates[c]->values);
      for (std::uint64_t i = first; i < first + count; ++i) {
        // Stream 1 is shared by all candidates, which makes their comparison paired: a rich player
        // is rich for each of them. Streams from 2 up differ by the candidate's position in this
        // call, not by its values.
        const double player = Unit(settings.seed, i, 1), own = Unit(settings.seed, i, 2 + c);
        fleet::PlayerRow row;
        row.index = i;
        fleet::SessionRow s;
        // The player's factor runs from 0.5 to 1.5 and the candidate's own noise from 0.97 to
        // 1.03. A true 0.05 becomes between 24250 and 77250 micros.
        s.revenueMicros[0][0] = std::llround(1e6 * revenue * (0.5 + player) * (0.97 + 0.06 * own));
        s.impressions[0][0] = interstitials;
        row.sessions.push_back(s);
        out[c].Add(std::move(row));
      }
      // Counted once per candidate, so two candidates on 100 players add 200.
      lives_ += count;
    }
    return out;
  }

 private:
  // The shift by 8 leaves the low bits of the key to the stream, so streams must stay below 256 to
  // keep clear of the player index. Dropping 11 of the 64 mixed bits leaves 53, as many as a
  // double holds exactly; divided by 2^53 they give a value from 0 up to, but not including, 1.
  static double Unit(std::uint64_t seed, std::uint64_t player, std::uint64_t stream) {
    return static_cast<double>(
               fleet::KeyedRandom::Mix(seed * 0x9e3779b97f4a7c15ULL ^ (player << 8) ^ stream) >> 11) /
           9007199254740992.0;
  }
  Truth truth_;
};

nlohmann::json Ads(double timer) {
  return {{"Configs", {{"Config", {{"SDK_adTimerInter", timer}}}}}};
}

// Includes max when the steps land on it; step must be above 0 or the loop does not end.
SearchSpace OneKnob(int min, int max, int step) {
  SearchSpace s;
  Knob k;
  k.path = "Configs.Config.SDK_adTimerInter";
  for (int v = min; v <= max; v += step) k.values.emplace_back(v);
  s.knobs.push_back(k);
  return s;
}

TuneOptions Small(std::size_t budget) {
  TuneOptions o;
  o.players = 400;
  o.holdout = 400;
  o.days = 3;
  o.budget = budget;
  o.minPlayers = 100;
  return o;
}

TEST(Tuner, FindsAKnobsBestValueWithinOneStepAndShipsIt) {
  // Revenue rises with the timer up to 50 and falls after it.
  SearchSpace space = OneKnob(0, 100, 5);
  const CandidateBuilder builder(space, Ads(10), nlohmann::json::object());
  FormulaFleet fleet([](const std::vector<nlohmann::json>& v) {
    // The peak is at 50 with a factor of 1.5, against 1.18 for the base's 10. At 45 and 55 it is
    // 1.495, too close to tell apart under the noise, hence the tolerance of one step.
    const double x = v[0].get<double>();
    return std::pair{0.05 * (1 + 0.02 * x - 0.0002 * x * x), 1};
  });
  // Ten candidates out of 21 grid values, so the search can't simply try them all.
  const TuneResult r = Tuner(space, builder, fleet, {}, Small(10)).Run();
  ASSERT_NE(r.best, 0u) << r.reason;
  const double best = r.candidates[r.best].candidate.values[0].get<double>();
  EXPECT_NEAR(best, 50, 5);
  EXPECT_EQ(r.verdict, Verdict::Ship) << r.reason;
  EXPECT_TRUE(r.holdoutObjective.difference.low && *r.holdoutObjective.difference.low > 0);
  EXPECT_EQ(r.robustness.size(), 4u);
  // Every candidate is distinct, the base first, and the budget is spent.
  std::set<std::string> seen;
  for (const CandidateResult& c : r.candidates) EXPECT_TRUE(seen.insert(c.candidate.values[0].dump()).second);
  EXPECT_EQ(r.candidates.size(), 10u);
  EXPECT_TRUE(r.candidates[0].candidate.base);
  // Successive halving: fewer candidates on more players, the last stage on the full fleet.
  ASSERT_GE(r.stages.size(), 2u);
  EXPECT_EQ(r.stages.back().players, 400u);
  EXPECT_LT(r.stages.back().candidates, r.stages.front().candidates);
  EXPECT_EQ(r.candidates[r.best].players, 400u);
}

TEST(Tuner, ComesWithinTwoPercentOfTheExhaustiveBestOnAThreeKnobSpace) {
  SearchSpace space;
  for (int size : {10, 10, 6}) {
    Knob k;
    k.target = KnobTarget::Remote;
    // The paths become k0, k1 and k2 because the size is read before the push. They must match the
    // keys of the remote document given to the builder below.
    k.path = "k" + std::to_string(space.knobs.size());
    for (int v = 0; v < size; ++v) k.values.emplace_back(v);
    space.knobs.push_back(k);
  }
  ASSERT_GE(space.Size(), 500u);
  auto truth = [](const std::vector<nlohmann::json>& v) {
    // The peak at (6.3, 2.2, 4) lies off the grid, so the best reachable point is (6, 2, 4) with
    // about 0.0636, while the base at (0, 0, 0) earns about 0.04.
    const double a = v[0].get<double>(), b = v[1].get<double>(), c = v[2].get<double>();
    const double bump =
        std::exp(-((a - 6.3) * (a - 6.3) / 8 + (b - 2.2) * (b - 2.2) / 8 + (c - 4) * (c - 4) / 4));
    return 0.04 * (1 + 0.6 * bump);
  };
  double exhaustive = 0;
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b)
      for (int c = 0; c < 6; ++c) exhaustive = std::max(exhaustive, truth({a, b, c}));
  const CandidateBuilder builder(space, Ads(30), {{"k0", 0}, {"k1", 0}, {"k2", 0}});
  FormulaFleet fleet([&](const std::vector<nlohmann::json>& v) { return std::pair{truth(v), 1}; });
  const TuneResult r = Tuner(space, builder, fleet, {}, Small(40)).Run();
  ASSERT_NE(r.best, 0u) << r.reason;
  EXPECT_EQ(r.candidates.size(), 40u);
  // The winner is judged by the formula, not by its noisy measured revenue. Only (6, 2, 4) and (7,
  // 2, 4) reach 98% of the best, so the search has to hit one of two points with 40 tries out of
  // 600.
  EXPECT_GE(truth(r.candidates[r.best].candidate.values), 0.98 * exhaustive);
}

TEST(Tuner, ASpaceWhoseConstraintNoCandidateMeetsKeepsTheBaseAndSaysWhy) {
  SearchSpace space = OneKnob(10, 60, 10);
  Constraint c;
  c.figure.figure = "interstitials_per_session";
  c.max = 1.5;
  space.constraints.push_back(c);
  const CandidateBuilder builder(space, Ads(30), nlohmann::json::object());
  // More timer, more revenue, but every candidate other than the base shows 2 interstitials a session.
  FormulaFleet fleet([](const std::vector<nlohmann::json>& v) {
    const double x = v[0].get<double>();
    // The timer at 60 earns twice what the base's 30 does, so keeping the base can only come from
    // the constraint. The limit of 1.5 lies between the 1 and the 2.
    return std::pair{0.01 * x, x == 30 ? 1 : 2};
  });
  // A budget of 6 equals the grid's size, leaving room to try each value.
  const TuneResult r = Tuner(space, builder, fleet, {}, Small(6)).Run();
  EXPECT_EQ(r.best, 0u);
  EXPECT_EQ(r.verdict, Verdict::KeepBase);
  EXPECT_EQ(r.reason, "no candidate meets every constraint");
  EXPECT_TRUE(r.robustness.empty());
  for (std::size_t i = 1; i < r.candidates.size(); ++i) EXPECT_FALSE(r.candidates[i].feasible);
}

TEST(Tuner, AGainThatDoesNotHoldOnFreshPlayersKeepsTheBase) {
  SearchSpace space = OneKnob(10, 60, 10);
  const CandidateBuilder builder(space, Ads(30), nlohmann::json::object());
  // No configuration differs: whatever the search favours is luck, which the holdout does not repeat.
  FormulaFleet fleet([](const std::vector<nlohmann::json>&) { return std::pair{0.05, 1}; });
  // Which candidate the search favoured is left unchecked, since noise alone decides it; only the
  // verdict and the presence of a reason count.
  const TuneResult r = Tuner(space, builder, fleet, {}, Small(6)).Run();
  EXPECT_EQ(r.verdict, Verdict::KeepBase);
  EXPECT_FALSE(r.reason.empty());
}

TEST(Proposer, ProposesEveryPointOnceAndStopsWhenTheGridIsSpent) {
  Proposer proposer({3, 4}, 7);
  // The point is registered by hand, as a base would be, and put into seen as well, so proposing
  // it again would fail the insert below.
  proposer.Add({0, 0});
  std::set<Point> seen{{0, 0}};
  proposer.Tell({0, 0}, 0);
  for (;;) {
    const std::vector<Point> batch = proposer.Next(5);
    if (batch.empty()) break;
    for (const Point& p : batch) {
      EXPECT_TRUE(seen.insert(p).second);
      // Subtracting a floating-point number keeps the distance signed even for a coordinate below
      // the peak at (1, 2).
      proposer.Tell(p, -std::abs(p[0] - 1.0) - std::abs(p[1] - 2.0));
    }
  }
  // The grid has 3 * 4 = 12 points: the one added by hand and 11 proposed, whatever the sizes of
  // the batches.
  EXPECT_EQ(seen.size(), 12u);
}

}  // namespace
}  // namespace tune
