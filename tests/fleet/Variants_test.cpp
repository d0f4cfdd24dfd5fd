#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/core.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "fleet/compare/ArmsComparison.h"
#include "fleet/compare/Variants.h"
#include "fleet/distribute/Workers.h"
#include "fleet/figures/Estimate.h"
#include "fleet/life/Economics.h"
#include "fleet/life/GameSession.h"
#include "fleet/life/PlayerInstance.h"
#include "fleet/output/PlayerList.h"
#include "fleet/output/VariantsOutput.h"
#include "quintara/utils/ShippedResources.h"
#include "support/TestSizes.h"

namespace {

using testing::HasSubstr;

sim::RemoteTemplate Template(const std::string& text) {
  sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(text);
  if (!reading.result) throw std::invalid_argument(reading.error);
  return std::move(*reading.result);
}

// World inputs holding `remote` for the default population.
struct TemplateInputs {
  explicit TemplateInputs(const std::string& text)
      : remote(std::make_shared<const sim::RemoteTemplate>(Template(text))) {
    inputs.population = &population;
    inputs.remoteTemplate = remote;
    inputs.appVersion = "0.1.0";
    inputs.profile = fleet::DefaultEconomics();
  }
  fleet::Population population;
  std::shared_ptr<const sim::RemoteTemplate> remote;
  fleet::WorldInputs inputs;
};

// Rows of players who never played, enough to be split by their instances.
fleet::Aggregate Rows(std::uint64_t players) {
  fleet::Aggregate rows;
  for (std::uint64_t i = 0; i < players; ++i) {
    fleet::PlayerRow row;
    row.index = i;
    row.tier = static_cast<int>(i % 3);
    rows.Add(row);
  }
  return rows;
}

const fleet::ArmMetric& Metric(const fleet::ArmComparison& c, const std::string& key) {
  for (const auto& m : c.metrics)
    if (m.key == key) return m;
  throw std::out_of_range(key);
}

double Width(const fleet::Estimate& e) {
  return *e.high - *e.low;
}

TEST(Variants, APlayerBelongsToTheConditionsThatDecidedItsValuesInTheTemplatesOrder) {
  // "late" comes after "early" in the list, so where both hold, "early" decides `a`; "other" decides `b`.
  const TemplateInputs t(R"({
    "conditions": [{"name": "early", "expression": "percent <= 40"},
                   {"name": "late", "expression": "percent <= 70"},
                   {"name": "other", "expression": "percent('b') > 50"},
                   {"name": "unused", "expression": "true"}],
    "parameters": {"a": {"defaultValue": {"value": "0"},
                         "conditionalValues": {"late": {"value": "2"}, "early": {"value": "1"}}},
                   "b": {"conditionalValues": {"other": {"value": "x"}}}}})");
  const fleet::Aggregate rows = Rows(400);
  const fleet::VariantSplit split = fleet::SplitByVariant(rows, t.inputs, 5);
  std::vector<std::string> names;
  for (const fleet::Variant& v : split.variants) names.push_back(v.name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"default", "early", "early + other", "late", "late + other", "other"}));
  EXPECT_TRUE(split.referenceIsDefault);
  ASSERT_EQ(split.variantOf.size(), 400u);
  std::size_t counted = 0;
  for (const fleet::Variant& v : split.variants) counted += v.players.rows().size();
  EXPECT_EQ(counted, 400u);
  // Each player's variant from its own percentiles, worked out here apart from the resolution.
  for (const fleet::PlayerRow& row : rows.rows()) {
    sim::AppInstance instance;
    instance.randomizationId = fleet::PlayerRandomizationId(5, row.index);
    const std::uint32_t plain = instance.MicroPercentile(""), seeded = instance.MicroPercentile("b");
    std::string expected = plain <= 40'000'000 ? "early" : plain <= 70'000'000 ? "late" : "";
    if (seeded > 50'000'000) expected += expected.empty() ? "other" : " + other";
    EXPECT_EQ(split.variants[split.variantOf[row.index]].name, expected.empty() ? "default" : expected)
        << "player " << row.index;
  }
  // A variant's rows keep the fleet's player order.
  for (const fleet::Variant& v : split.variants)
    for (std::size_t i = 1; i < v.players.rows().size(); ++i)
      EXPECT_LT(v.players.rows()[i - 1].index, v.players.rows()[i].index);
}

TEST(Variants, WithoutADefaultVariantTheLargestIsTheReference) {
  const std::pair<const char*, const char*> cases[] = {
      // Every player is decided by "most" or "few": the larger, "most", is the reference.
      {R"({"conditions": [{"name": "few", "expression": "percent <= 20"}, {"name": "most", "expression": "true"}],
          "parameters": {"a": {"defaultValue": {"value": "0"},
                               "conditionalValues": {"few": {"value": "1"}, "most": {"value": "2"}}}}})",
       "most"},
      // A condition called "default": the variant of no condition keeps another name.
      {R"({"conditions": [{"name": "default", "expression": "percent <= 50"}],
          "parameters": {"a": {"conditionalValues": {"default": {"value": "1"}}}}})",
       "no condition"},
  };
  for (const auto& [text, reference] : cases) {
    const TemplateInputs t(text);
    const fleet::VariantSplit split = fleet::SplitByVariant(Rows(200), t.inputs, 1);
    ASSERT_EQ(split.variants.size(), 2u) << text;
    EXPECT_EQ(split.variants.front().name, reference) << text;
    if (!split.referenceIsDefault) {
      EXPECT_GE(split.variants[0].players.rows().size(), split.variants[1].players.rows().size()) << text;
    }
  }
  const TemplateInputs none(R"({"parameters": {"a": {"defaultValue": {"value": "1"}}}})");
  const fleet::VariantSplit one = fleet::SplitByVariant(Rows(10), none.inputs, 1);
  ASSERT_EQ(one.variants.size(), 1u);
  EXPECT_TRUE(one.referenceIsDefault);
  EXPECT_TRUE(fleet::CompareVariants(one, {10, 1, 1, 0}).comparisons.empty());
}

TEST(UnpairedEstimate, TheRelativeDifferenceHasAWelchIntervalAndPlayersWithoutADenominatorTakeNoPart) {
  std::vector<double> a, b, onesA, onesB;
  for (int i = 0; i < 40; ++i) a.push_back(10 + (i % 5));
  for (int i = 0; i < 50; ++i) b.push_back(13 + 2 * (i % 4));
  onesA.assign(a.size(), 1.0);
  onesB.assign(b.size(), 1.0);
  const fleet::PairedEstimate p = fleet::UnpairedRatioOf(a, onesA, b, onesB);
  const double ma = fleet::MeanOf(a).value, mb = fleet::MeanOf(b).value;
  EXPECT_DOUBLE_EQ(p.control.value, ma);
  EXPECT_DOUBLE_EQ(p.arm.value, mb);
  EXPECT_DOUBLE_EQ(p.difference.value, fleet::WelchDifferenceOf(a, b).value);
  EXPECT_DOUBLE_EQ(*p.difference.low, *fleet::WelchDifferenceOf(a, b).low);
  // b / a - 1 through the delta method: variance (q^2 var(mean a) + var(mean b)) / a^2.
  auto varianceOfMean = [](const std::vector<double>& v) {
    const double m = fleet::MeanOf(v).value;
    double squares = 0;
    for (double x : v) squares += (x - m) * (x - m);
    return squares / static_cast<double>(v.size() - 1) / static_cast<double>(v.size());
  };
  const double q = mb / ma;
  const double va = q * q * varianceOfMean(a) / (ma * ma), vb = varianceOfMean(b) / (ma * ma);
  const double df = (va + vb) * (va + vb) / (va * va / 39 + vb * vb / 49);
  EXPECT_NEAR(p.relative.value, q - 1, 1e-12);
  EXPECT_NEAR(*p.relative.high - p.relative.value, fleet::StudentT975(df) * std::sqrt(va + vb), 1e-12);

  // Players who do not qualify (no denominator) change nothing, not even n.
  std::vector<double> a2 = a, den2 = onesA;
  a2.insert(a2.end(), 25, 0.0);
  den2.insert(den2.end(), 25, 0.0);
  const fleet::PairedEstimate q2 = fleet::UnpairedRatioOf(a2, den2, b, onesB);
  EXPECT_EQ(q2.difference.n, 90);
  EXPECT_DOUBLE_EQ(*q2.relative.low, *p.relative.low);
  // Under 30 on either side: the figures without intervals.
  const std::vector<double> few(29, 1.0);
  EXPECT_FALSE(fleet::UnpairedRatioOf(few, few, b, onesB).relative.low);
  EXPECT_TRUE(fleet::UnpairedRatioOf(few, few, b, onesB).relative.available);
}

// Sessions of one interstitial whose worth and gap vary by player; `ads` of them per session.
class Sessions : public fleet::SessionPlayer {
 public:
  explicit Sessions(int ads) : ads_(ads) {}
  fleet::SessionOutcome Play(const fleet::SessionPlan& plan, const fleet::PlayerTraits&,
                             const fleet::KeyedRandom& random) override {
    fleet::SessionOutcome out;
    out.row.lengthMs = plan.lengthMs;
    out.row.impressions[fleet::kInterstitial][0] = ads_;
    out.row.fullScreen = ads_;
    const double worth = 1 + 20 * random.Uniform(-1, fleet::Purpose::Behaviour);
    out.row.revenueMicros[fleet::kInterstitial][0] = static_cast<std::int64_t>(ads_ * 1000 * worth);
    for (int k = 1; k < ads_; ++k)
      out.row.gapsMs.push_back(
          static_cast<std::int32_t>(20000 + 40000 * random.Uniform(-1, fleet::Purpose::Behaviour, 7)));
    return out;
  }

 private:
  int ads_;
};

fleet::Aggregate Played(const fleet::FleetSettings& settings, int ads) {
  const fleet::Population population;
  fleet::Aggregate rows;
  for (std::uint64_t player = 0; player < settings.players; ++player) {
    Sessions sessions(ads);
    rows.Add(fleet::Life(population, settings, player).Live(sessions));
  }
  return rows;
}

TEST(Variants, AWelchIntervalIsWiderThanThePairedOneOnTheSamePlayers) {
  const fleet::FleetSettings settings{200, 3, 4, 0};
  const fleet::Aggregate light = Played(settings, 2), heavy = Played(settings, 4);
  const fleet::ArmComparison paired =
      fleet::CompareHeadlines("heavy", heavy, "light", light, settings, fleet::Pairing::Paired);
  const fleet::ArmComparison unpaired =
      fleet::CompareHeadlines("heavy", heavy, "light", light, settings, fleet::Pairing::Unpaired);
  for (const char* key : {"arpdau", "revenue_per_install_d1", "median_seconds_between_full_screen"}) {
    const fleet::PairedEstimate& p = Metric(paired, key).figure;
    const fleet::PairedEstimate& u = Metric(unpaired, key).figure;
    EXPECT_DOUBLE_EQ(u.difference.value, p.difference.value) << key;
    EXPECT_DOUBLE_EQ(u.control.value, p.control.value) << key;
    ASSERT_TRUE(u.difference.low && p.difference.low && u.relative.low) << key;
    // Each player's own worth cancels out of its paired difference, not out of the groups' spread.
    EXPECT_LT(Width(p.difference), 0.7 * Width(u.difference)) << key;
  }
  // Twice the interstitials in every session, whoever the players are.
  EXPECT_THAT(unpaired.verdict, HasSubstr("+100.0% interstitials per session [+100.0, +100.0]"));
  EXPECT_THAT(unpaired.verdict, HasSubstr("excluding 0 (ARPDAU"));
  EXPECT_THAT(unpaired.verdict, HasSubstr("about 1 in 20 figures excludes 0 by chance"));
}

// The shipped ad configuration with the interstitials of every placement disabled, as a remote value.
std::string WithoutInterstitials() {
  nlohmann::json config = nlohmann::json::parse(std::string(*quintara::ShippedResource("AdsConfig")));
  for (auto& [name, placement] : config.items())
    if (placement.is_object() && placement.contains("Inter")) placement["Inter"]["Enabled"] = false;
  return config.dump();
}

TEST(VariantsThread, HalfThePlayersFetchAConfigurationWithoutInterstitialsAndShowFewer) {
  nlohmann::json remote = {
      {"conditions", {{{"name", "No interstitials"}, {"expression", "percent <= 50"}}}},
      {"parameters",
       {{"AdsConfig",
         {{"defaultValue", {{"useInAppDefault", true}}},
          {"conditionalValues", {{"No interstitials", {{"value", WithoutInterstitials()}}}}}}}}}};
  const TemplateInputs t(remote.dump());
  const fleet::FleetSettings settings{testing_support::Sized<std::uint64_t>(70, 8), 1, 2, 0};
  const fleet::Aggregate all = fleet::Workers(8).Run(0, settings.players, [&](std::uint64_t player) {
    fleet::GameSession sessions(t.inputs);
    return fleet::Life(t.population, settings, player).Live(sessions);
  });
  const fleet::VariantSplit split = fleet::SplitByVariant(all, t.inputs, settings.seed);
  const fleet::VariantsFigures f = fleet::CompareVariants(split, settings);
  ASSERT_EQ(f.variants.size(), 2u);
  EXPECT_EQ(f.variants[0].name, "default");
  EXPECT_EQ(f.variants[1].name, "No interstitials");
  EXPECT_EQ(f.variants[0].players + f.variants[1].players, settings.players);
  EXPECT_EQ(f.fleets[1].installs, static_cast<int>(f.variants[1].players));
  const nlohmann::ordered_json j = fleet::VariantsJson(f, "t.json");
  EXPECT_EQ(j["pairing"], "unpaired");
  EXPECT_EQ(j["control"], "default");
  ASSERT_EQ(j["arms"].size(), 2u);
  EXPECT_FALSE(j["arms"][0].contains("against_control"));
  EXPECT_EQ(j["arms"][1]["players"], f.variants[1].players);
  EXPECT_EQ(j["arms"][1]["figures"]["installs"], f.variants[1].players);
  const std::string text = fleet::VariantsText(f, "t.json");
  EXPECT_THAT(text,
              HasSubstr(fmt::format("No interstitials ({} players) against default ({} players) (95% Welch",
                                    f.variants[1].players, f.variants[0].players)));
  if (!testing_support::kFullSizes) return;  // the figures below need thirty players a side

  EXPECT_GE(f.variants[1].players, 30u);
  EXPECT_GE(f.variants[0].players, 30u);
  const fleet::PairedEstimate& inter = Metric(f.comparisons[0], "interstitials_per_session").figure;
  EXPECT_GT(inter.control.value, 0.5);
  EXPECT_LT(inter.arm.value, 0.3 * inter.control.value);  // the first fetch comes after a shown one or two
  ASSERT_TRUE(inter.difference.low);
  EXPECT_LT(*inter.difference.high, 0);
  // Rewarded ads were never touched: the difference is within the noise.
  EXPECT_FALSE(Metric(f.comparisons[0], "rewarded_completion").figure.difference.excludesZero());
  EXPECT_EQ(j["arms"][1]["against_control"]["interstitials_per_session"]["excludes_zero"], true);
  EXPECT_THAT(
      text, testing::ContainsRegex("interstitials per session +[0-9.]+ +[0-9.]+  -[0-9.]+ \\[[^]]+\\] \\*"));
}

// A template whose condition reads the chapter the player has open (a custom signal).
nlohmann::json ChapterFiveTemplate() {
  const nlohmann::json signal = {{"customSignalOperator", "NUMERIC_GREATER_EQUAL"},
                                 {"customSignalKey", "chapter"},
                                 {"targetCustomSignalValues", {"5"}}};
  return {
      {"conditions", {{{"name", "Chapter 5"}, {"condition", {{"customSignal", signal}}}}}},
      {"parameters",
       {{"interAdDelay_Wolf",
         {{"defaultValue", {{"value", "30"}}}, {"conditionalValues", {{"Chapter 5", {{"value", "60"}}}}}}}}}};
}

// The signals of a fetch are the player's state at its session's start, so a player's variant is the
// conditions that decided any of its fetches: chapter 5 open at the third session puts the player in
// "Chapter 5" though its first fetch (chapter 1) did not; the other signals follow the session.
TEST(Variants, CustomSignalsAreThePlayersStateAtEachFetch) {
  const TemplateInputs t(ChapterFiveTemplate().dump());
  fleet::Aggregate rows;
  const std::vector<std::vector<int>> chapters = {{1, 3, 5}, {1, 2, 4}, {1}, {1, 7}};
  for (std::uint64_t i = 0; i < chapters.size(); ++i) {
    fleet::PlayerRow row;
    row.index = i;
    for (int c : chapters[i]) {
      fleet::SessionRow session;
      session.day = 1;
      session.chapter = c;
      row.sessions.push_back(session);
    }
    rows.Add(row);
  }
  const fleet::VariantSplit split = fleet::SplitByVariant(rows, t.inputs, 3);
  std::vector<std::string> of;
  for (std::size_t v : split.variantOf) of.push_back(split.variants[v].name);
  EXPECT_EQ(of, (std::vector<std::string>{"Chapter 5", "default", "default", "Chapter 5"}));

  const sim::AppInstance third = fleet::RemoteInstanceOf(t.inputs, 3, 0, 1, {3, 2, 5});
  EXPECT_EQ(third.signals,
            (std::map<std::string, std::string>{
                {"chapter", "5"}, {"days_playing", "2"}, {"session_number", "3"}, {"tier", "tier2"}}));
}

TEST(VariantsThread, AChapterConditionSplitsTheRealFleetByWhatEachFetchFound) {
  const TemplateInputs t(ChapterFiveTemplate().dump());
  const fleet::FleetSettings settings{16, 3, 4, 0};
  const fleet::Aggregate all = fleet::Workers(6).Run(0, settings.players, [&](std::uint64_t player) {
    fleet::GameSession sessions(t.inputs);
    return fleet::Life(t.population, settings, player).Live(sessions);
  });
  const fleet::VariantSplit split = fleet::SplitByVariant(all, t.inputs, settings.seed);
  std::size_t reached = 0;
  for (std::size_t r = 0; r < all.rows().size(); ++r) {
    const fleet::PlayerRow& row = all.rows()[r];
    ASSERT_FALSE(row.sessions.empty());
    EXPECT_EQ(row.sessions.front().chapter, 1) << "a new install starts at chapter 1";
    bool atFive = false;
    for (const fleet::SessionRow& s : row.sessions) atFive = atFive || s.chapter >= 5;
    reached += atFive;
    EXPECT_EQ(split.variants[split.variantOf[r]].name, atFive ? "Chapter 5" : "default") << "player " << r;
  }
  EXPECT_GT(reached, 0u);
  EXPECT_LT(reached, all.rows().size());
}

TEST(PlayerList, EachPlayerWithItsIdTierAndVariantOneALine) {
  const TemplateInputs t(R"({"conditions": [{"name": "half", "expression": "percent <= 50"}],
                             "parameters": {"a": {"conditionalValues": {"half": {"value": "1"}}}}})");
  const fleet::Aggregate rows = Rows(6);
  const fleet::VariantSplit split = fleet::SplitByVariant(rows, t.inputs, 9);
  const nlohmann::ordered_json players = fleet::PlayersJson(rows, t.population, 9, &split);
  const std::string text = fleet::WithPlayersText({{"installs", 6}, {"list", {1, 2}}}, players);
  const nlohmann::json back = nlohmann::json::parse(text);
  ASSERT_EQ(back["players"].size(), 6u);
  EXPECT_EQ(back["installs"], 6);
  for (std::uint64_t i = 0; i < 6; ++i) {
    const nlohmann::json& p = back["players"][i];
    EXPECT_EQ(p["index"], i);
    EXPECT_EQ(p["randomization_id"], fleet::PlayerRandomizationId(9, i));
    EXPECT_EQ(p["tier"], t.population.tiers[i % 3].name);
    const bool half =
        t.remote->ConditionsFor(fleet::RemoteInstanceOf(t.inputs, 9, i, static_cast<int>(i % 3), {}))[0];
    EXPECT_EQ(p["variant"], half ? "half" : "default");
    EXPECT_THAT(text, HasSubstr("\n    " + nlohmann::ordered_json(players[i]).dump()));
  }
  EXPECT_FALSE(fleet::PlayersJson(rows, t.population, 9)[0].contains("variant"));
  EXPECT_THAT(fleet::WithPlayersText({{"a", 1}}, nlohmann::ordered_json::array()),
              HasSubstr("\"players\": []"));
}

TEST(VariantFolders, AreSafeAndDistinctWhateverTheConditionsAreCalled) {
  fleet::VariantsFigures f;
  for (const char* name : {"default", "a/b", "a:b", "..", "", "Delay test B + Germany"})
    f.variants.push_back({name, {}, 1});
  EXPECT_EQ(fleet::VariantFolders(f),
            (std::vector<std::string>{"default", "a_b", "a_b-2", "_..", "_", "Delay_test_B___Germany"}));
}

}  // namespace
