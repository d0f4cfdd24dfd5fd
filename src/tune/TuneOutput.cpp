/*
 * Renders a finished search as a text report, a JSON document and a remote configuration template
 * for a live test. Index 0 of the result's candidates is the base and r.best points into the same
 * list, so r.best == 0 means that there is nothing to recommend. Knob values are matched by
 * position, so a result must be passed with the space it was searched in. The text picks units
 * from the figure's name, while the JSON keeps raw numbers and writes null for what is not
 * available.
 */
#include "tune/TuneOutput.h"

#include <fmt/core.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "tune/TuneFigures.h"

namespace tune {

namespace {

using nlohmann::ordered_json;

// Shares are held as fractions and multiplied by 100 only when printed. This test decides both the
// "%" of a value and the "pts" of a difference, so a new share figure must be added here.
bool IsShare(const std::string& figure) {
  return figure == "retention" || figure == "rewarded_completion";
}
// Money is printed with four decimals, since revenue per player can be a fraction of a cent.
bool IsMoney(const std::string& figure) {
  return figure == "revenue_per_install" || figure == "arpdau";
}

// A figure's value as its unit reads: "$0.0612", "12.3%", "2.71", "58.5 s".
std::string Value(const std::string& figure, double v) {
  if (IsMoney(figure)) return fmt::format("${:.4f}", v);
  if (IsShare(figure)) return fmt::format("{:.1f}%", v * 100);
  if (figure == "median_seconds_between_full_screen") return fmt::format("{:.1f} s", v);
  return fmt::format("{:.2f}", v);
}

// A difference with its interval, signed: "+$0.0021 [+$0.0008, +$0.0034]", "-0.4 pts [-0.9, +0.1]".
std::string Difference(const std::string& figure, const fleet::Estimate& e) {
  if (!e.available) return "n/a";
  // The sign is written apart from the magnitude so that it comes before the dollar: -0.0021 reads
  // "-$0.0021", not "$-0.0021". Zero gets a plus.
  auto one = [&](double v) {
    const char* sign = v < 0 ? "-" : "+";
    const double a = std::abs(v);
    if (IsMoney(figure)) return fmt::format("{}${:.4f}", sign, a);
    if (IsShare(figure)) return fmt::format("{}{:.2f}", sign, a * 100);
    return fmt::format("{}{:.2f}", sign, a);
  };
  // The unit follows the value once and is not repeated inside the interval: 0.004 on a share
  // reads "+0.40 pts".
  std::string text = one(e.value) + (IsShare(figure) ? " pts" : "");
  // An interval with one end missing is left out whole, and the value stands alone.
  if (e.low && e.high) text += fmt::format(" [{}, {}]", one(*e.low), one(*e.high));
  return text;
}

// The relative difference is a fraction whatever the figure's unit, so 0.034 reads "+3.40%".
std::string Relative(const fleet::Estimate& e) {
  if (!e.available) return "n/a";
  std::string text = fmt::format("{:+.2f}%", e.value * 100);
  if (e.low && e.high) text += fmt::format(" [{:+.2f}, {:+.2f}]", *e.low * 100, *e.high * 100);
  return text;
}

ordered_json EstimateJson(const fleet::Estimate& e) {
  ordered_json j;
  // A default-constructed ordered_json is null. Keys stay present when a number is missing, so a
  // reader can tell "not available" from a real 0.
  j["value"] = e.available ? ordered_json(e.value) : ordered_json();
  j["low"] = e.low ? ordered_json(*e.low) : ordered_json();
  j["high"] = e.high ? ordered_json(*e.high) : ordered_json();
  j["n"] = e.n;
  return j;
}

// The estimators' control and arm become "base" and "candidate" here, so the JSON uses the
// search's own words.
ordered_json PairedJson(const fleet::PairedEstimate& p) {
  return {{"base", EstimateJson(p.control)},
          {"candidate", EstimateJson(p.arm)},
          {"difference", EstimateJson(p.difference)},
          {"relative", EstimateJson(p.relative)}};
}

// Needs a value in c.values for each knob of the space, as the index is not checked. Keys come out
// in the space's knob order.
ordered_json KnobValues(const Candidate& c, const SearchSpace& space) {
  ordered_json values = ordered_json::object();
  for (std::size_t i = 0; i < space.knobs.size(); ++i) values[space.knobs[i].Name()] = c.values[i];
  return values;
}

// Puts whichever of the four limits are set into one phrase. A retention limit with min 0.3 and
// minVsBase -0.01 reads "at least 30.0%, at least -1.00 pts against the base".
std::string BoundText(const Constraint& c) {
  const std::string& f = c.figure.figure;
  std::vector<std::string> parts;
  if (c.min) parts.push_back("at least " + Value(f, *c.min));
  if (c.max) parts.push_back("at most " + Value(f, *c.max));
  // Limits against the base borrow Difference for their sign and unit. It must be marked available
  // or it would print "n/a", and with no low or high set it prints no interval.
  fleet::Estimate bound;
  bound.available = true;
  if (c.minVsBase)
    bound.value = *c.minVsBase, parts.push_back("at least " + Difference(f, bound) + " against the base");
  if (c.maxVsBase)
    bound.value = *c.maxVsBase, parts.push_back("at most " + Difference(f, bound) + " against the base");
  return fmt::format("{}", fmt::join(parts, ", "));
}

ordered_json ChecksJson(const std::vector<ConstraintCheck>& checks) {
  ordered_json list = ordered_json::array();
  for (const ConstraintCheck& c : checks)
    list.push_back({{"figure", c.constraint.figure.figure},
                    {"day", c.constraint.figure.HasDay() ? ordered_json(c.day) : ordered_json()},
                    {"label", c.constraint.figure.Label(c.day)},
                    {"bound", BoundText(c.constraint)},
                    {"met", c.met},
                    {"comparison", PairedJson(c.figure)}});
  return list;
}

void AppendChecks(std::string& out, const std::vector<ConstraintCheck>& checks) {
  // The value column is the candidate's own figure, and the difference beside it is against the
  // base, so both kinds of limit can be checked by eye.
  for (const ConstraintCheck& c : checks) {
    const std::string& f = c.constraint.figure.figure;
    out += fmt::format("  {:<4} {:<36} {:>10}  {} against the base  ({})\n", c.met ? "ok" : "FAIL",
                       c.constraint.figure.Label(c.day),
                       c.figure.arm.available ? Value(f, c.figure.arm.value) : "n/a",
                       Difference(f, c.figure.difference), BoundText(c.constraint));
  }
}

}  // namespace

// Goes from the stages to the ranking, then to the recommendation with its holdout, and ends early
// when the base wins.
std::string TuneText(const TuneResult& r, const SearchSpace& space) {
  const std::string& f = space.objective.figure;
  std::string out =
      fmt::format("{} candidates of a space of {}, {} days; objective: {} (the larger the better)\n",
                  r.candidates.size(), space.Size(), r.options.days, r.objectiveLabel);
  out += "stages:";
  for (const Stage& s : r.stages) out += fmt::format("  {} on {} players", s.candidates, s.players);
  out += fmt::format("  ({} player-lives in all)\n\n", r.lives);

  // Indexes are sorted instead of the candidates, because r.best and the base's place at 0 refer
  // to the original order.
  std::vector<std::size_t> order(r.candidates.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const CandidateResult &x = r.candidates[a], &y = r.candidates[b];
    // Scores are compared only between candidates with equal player counts and equal feasibility.
    // One played by 8,000 players ranks above one played by 2,000 even if it breaks a constraint
    // and the other keeps them all. Ties stay in the result's order.
    if (x.players != y.players) return x.players > y.players;
    if (x.feasible != y.feasible) return x.feasible;
    return x.score > y.score;
  });
  out += fmt::format("Best candidates against the base on the same players (paired 95% intervals)\n");
  out += fmt::format("  {:>7}  {:<12} {:<52} {}\n", "players", "constraints", "candidate", r.objectiveLabel);
  // Only the first eight ranks are listed, so the base has a row only if it ranks among them.
  for (std::size_t k = 0; k < order.size() && k < 8; ++k) {
    const CandidateResult& c = r.candidates[order[k]];
    // The base's row shows the figure itself, as a difference from itself would say nothing; the
    // other rows show their relative difference.
    out +=
        fmt::format("  {:>7}  {:<12} {:<52} {}\n", c.players, c.feasible ? "kept" : "broken",
                    (c.candidate.base ? "(base) " : "") + c.candidate.Describe(space),
                    c.candidate.base ? Value(f, c.objective.control.value) : Relative(c.objective.relative));
  }

  const CandidateResult& best = r.candidates[r.best];
  out += "\n";
  // With the base on top there is no challenger to report, so the holdout, robustness and live
  // test sections are skipped.
  if (r.best == 0) {
    out += fmt::format("Verdict: keep the base ({})\n", r.reason);
    return out;
  }
  out += fmt::format("Recommendation: {}\n", best.candidate.Describe(space));
  out += fmt::format("Holdout: {} fresh players (seed {})\n", r.options.holdout, r.holdoutSeed);
  out +=
      fmt::format("  {}: base {}, candidate {}, difference {}, relative {}\n", r.objectiveLabel,
                  r.holdoutObjective.control.available ? Value(f, r.holdoutObjective.control.value) : "n/a",
                  r.holdoutObjective.arm.available ? Value(f, r.holdoutObjective.arm.value) : "n/a",
                  Difference(f, r.holdoutObjective.difference), Relative(r.holdoutObjective.relative));
  if (!r.holdoutConstraints.empty()) {
    out += "Guardrails on the holdout:\n";
    AppendChecks(out, r.holdoutConstraints);
  }
  // The candidate named above can still lose here: r.verdict, not r.best, decides between shipping
  // and keeping the base.
  out +=
      fmt::format("Verdict: {} ({})\n", r.verdict == Verdict::Ship ? "ship it" : "keep the base", r.reason);
  if (!r.robustness.empty()) {
    out += fmt::format("Robustness (the recommendation against the base, {} fresh players each):\n",
                       r.options.holdout);
    for (const RobustnessRow& row : r.robustness)
      out += fmt::format("  {:<22} {:<32} {}\n", row.scenario, Relative(row.objective.relative),
                         row.beatsBase ? "still beats the base" : "not clear of 0");
  }
  // Absent when no player count could be worked out, and then the sentence is dropped.
  if (r.livePlayers)
    out += fmt::format(
        "A live test (unpaired) would need about {:.0f} players a side to confirm this effect at 80% "
        "power.\n",
        *r.livePlayers);
  return out;
}

// Carries the same result as the text, but with all the candidates, unrounded numbers and each
// figure's full comparison.
ordered_json TuneJson(const TuneResult& r, const SearchSpace& space) {
  ordered_json doc;
  doc["settings"] = {{"players", r.options.players}, {"days", r.options.days},
                     {"holdout", r.options.holdout}, {"budget", r.options.budget},
                     {"seed", r.options.seed},       {"holdout_seed", r.holdoutSeed}};
  // Lists start as explicit arrays so that an empty one is written as [] and not null.
  ordered_json knobs = ordered_json::array();
  for (const Knob& k : space.knobs) knobs.push_back({{"knob", k.Name()}, {"values", k.values}});
  doc["space"] = {
      {"size", space.Size()},
      {"knobs", knobs},
      {"objective",
       {{"maximise", space.objective.figure}, {"day", r.objectiveDay}, {"label", r.objectiveLabel}}}};
  ordered_json stages = ordered_json::array();
  for (const Stage& s : r.stages) stages.push_back({{"candidates", s.candidates}, {"players", s.players}});
  doc["stages"] = stages;
  doc["lives"] = r.lives;
  // Kept in the result's order, not the text's ranking, because "candidate" in the recommendation
  // is an index into this list.
  ordered_json candidates = ordered_json::array();
  for (const CandidateResult& c : r.candidates)
    candidates.push_back({{"base", c.candidate.base},
                          {"knobs", KnobValues(c.candidate, space)},
                          {"players", c.players},
                          {"feasible", c.feasible},
                          {"score", c.score},
                          {"objective", PairedJson(c.objective)},
                          {"constraints", ChecksJson(c.constraints)}});
  doc["candidates"] = candidates;
  ordered_json rec;
  rec["verdict"] = r.verdict == Verdict::Ship ? "ship" : "keep_base";
  rec["reason"] = r.reason;
  // Written in both cases: when r.best is 0, these are the base's own values.
  rec["knobs"] = KnobValues(r.candidates[r.best].candidate, space);
  // "candidate" and "holdout" exist only when something other than the base came out best, so a
  // reader must check for them first.
  if (r.best != 0) {
    rec["candidate"] = r.best;
    rec["holdout"] = {
        {"players", r.options.holdout},
        {"seed", r.holdoutSeed},
        {"objective", PairedJson(r.holdoutObjective)},
        {"constraints", ChecksJson(r.holdoutConstraints)},
        {"live_test_players_per_side", r.livePlayers ? ordered_json(*r.livePlayers) : ordered_json()}};
  }
  doc["recommendation"] = rec;
  ordered_json robust = ordered_json::array();
  for (const RobustnessRow& row : r.robustness)
    robust.push_back({{"scenario", row.scenario},
                      {"beats_base", row.beatsBase},
                      {"objective", PairedJson(row.objective)}});
  doc["robustness"] = robust;
  return doc;
}

// Builds a template in which the base is the default and the chosen candidate applies under a
// single condition. A percent of 10 gives the expression "percent <= 10", so about a tenth of the
// users get the candidate. If r.best is 0, both sides carry the base's values.
ordered_json ConfirmationTemplate(const TuneResult& r, const SearchSpace& space, double percent) {
  const Candidate& base = r.candidates[0].candidate;
  const Candidate& chosen = r.candidates[r.best].candidate;
  const std::string condition = "Howl tune recommendation";
  ordered_json parameters = ordered_json::object();
  // Ads knobs all sit inside one document, so they get no parameters of their own; one flag is
  // enough to send that document whole after the loop.
  bool adsKnob = false;
  for (std::size_t i = 0; i < space.knobs.size(); ++i) {
    const Knob& k = space.knobs[i];
    if (k.target == KnobTarget::Ads) {
      adsKnob = true;
      continue;
    }
    // A null base value means that the base sets nothing for this key, so the default leaves the
    // app's built-in value in force.
    const nlohmann::json& own = base.values[i];
    ordered_json param;
    param["defaultValue"] =
        own.is_null() ? ordered_json{{"useInAppDefault", true}}
                      : ordered_json{{"value", own.is_string() ? own.get<std::string>() : own.dump()}};
    // Parameter values are sent as strings. Numbers and booleans are dumped, so 45 becomes "45",
    // but a string is taken as it is, since dump() would add quotes that become part of the value.
    const nlohmann::json& v = chosen.values[i];
    param["conditionalValues"] = {{condition, {{"value", v.is_string() ? v.get<std::string>() : v.dump()}}}};
    parameters[k.path] = param;
  }
  // An empty baseAds stands for the shipped configuration, which the app already has, so the
  // default points to that instead of sending a copy. The candidate's document is sent in full
  // either way.
  if (adsKnob)
    parameters["AdsConfig"] = {
        {"defaultValue", space.baseAds.empty() ? ordered_json{{"useInAppDefault", true}}
                                               : ordered_json{{"value", base.adsConfig}}},
        {"conditionalValues", {{condition, {{"value", chosen.adsConfig}}}}}};
  return {{"conditions", {{{"name", condition}, {"expression", fmt::format("percent <= {}", percent)}}}},
          {"parameters", parameters}};
}

}  // namespace tune
