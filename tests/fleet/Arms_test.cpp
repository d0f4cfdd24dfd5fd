#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "fleet/compare/Arms.h"
#include "fleet/compare/ArmsComparison.h"
#include "fleet/figures/Estimate.h"
#include "fleet/life/Economics.h"
#include "fleet/output/ArmsOutput.h"
#include "fleet/output/FleetOutput.h"
#include "quintara/utils/ShippedResources.h"
#include "support/TestSizes.h"

namespace {

using testing::HasSubstr;

// Shows `ads` interstitials a session, each paying by the player's own draws, so players differ a lot
// while both arms of one player see the same draws.
class FakeSessions : public fleet::SessionPlayer {
 public:
  explicit FakeSessions(int ads) : ads_(ads) {}
  fleet::SessionOutcome Play(const fleet::SessionPlan& plan, const fleet::PlayerTraits& traits,
                             const fleet::KeyedRandom& random) override {
    fleet::SessionOutcome out;
    out.row.lengthMs = plan.lengthMs;
    out.row.fullScreen = ads_;
    out.row.impressions[fleet::kInterstitial][0] = ads_;
    const double worth =
        (1 + 20 * random.Uniform(-1, fleet::Purpose::Behaviour)) * (traits.tier == 0 ? 3 : 1);
    out.row.revenueMicros[fleet::kInterstitial][0] =
        ads_ *
        static_cast<std::int64_t>(1000 * worth * (0.5 + random.Uniform(plan.key, fleet::Purpose::Behaviour)));
    for (int k = 1; k < ads_; ++k)
      out.row.gapsMs.push_back(
          static_cast<std::int32_t>(20000 + 40000 * random.Uniform(plan.key, fleet::Purpose::Behaviour,
                                                                   static_cast<std::uint64_t>(k))));
    out.row.rewardedTaken = 1;
    out.row.rewardedCompleted =
        random.Chance(traits.watchToEnd, plan.key, fleet::Purpose::Behaviour, 99) ? 1 : 0;
    if (plan.number == 1) out.chaptersWon = {1};
    return out;
  }

 private:
  int ads_;
};

fleet::Arm NamedArm(const std::string& name) {
  fleet::Arm arm;
  arm.setup.name = name;
  return arm;
}

// The fake arms played on worker threads: an arm named "heavy" shows four interstitials a session,
// every other arm two.
struct FakeArms {
  FakeArms(const std::vector<std::string>& names, const fleet::FleetSettings& settings) {
    std::vector<fleet::Arm> arms;
    for (const std::string& name : names) {
      arms.push_back(NamedArm(name));
      setups.push_back(arms.back().setup);
    }
    const fleet::Arms played(std::move(arms), settings, [](const fleet::Arm& arm) {
      return std::make_unique<FakeSessions>(arm.setup.name == "heavy" ? 4 : 2);
    });
    rows = played.Run(4);
    figures = fleet::CompareArms(setups, rows, settings);
  }
  std::vector<fleet::ArmSetup> setups;
  std::vector<fleet::Aggregate> rows;
  fleet::ArmsFigures figures;
};

const fleet::ArmMetric& Metric(const fleet::ArmComparison& c, const std::string& key) {
  for (const auto& m : c.metrics)
    if (m.key == key) return m;
  throw std::out_of_range(key);
}

double Width(const fleet::Estimate& e) {
  return *e.high - *e.low;
}

TEST(ArmSetup, ReadsItsPartsAndRefusesWhatIsMalformed) {
  const fleet::ArmSetup full =
      fleet::ParseArmSetup("t60=ads=a.json,remote=r.json,profile=p.json,population=q.json");
  EXPECT_EQ(full.name, "t60");
  EXPECT_EQ(full.ads, "a.json");
  EXPECT_EQ(full.remote, "r.json");
  EXPECT_EQ(full.profile, "p.json");
  EXPECT_EQ(full.population, "q.json");
  const fleet::ArmSetup bare = fleet::ParseArmSetup("shipped");
  EXPECT_EQ(bare.name, "shipped");
  EXPECT_FALSE(bare.ads || bare.remote || bare.profile || bare.population);
  EXPECT_FALSE(fleet::ParseArmSetup("shipped=").ads);
  EXPECT_EQ(fleet::ParseArmSetup("b=ads=dir/x=y.json").ads, "dir/x=y.json");

  const std::pair<const char*, const char*> bad[] = {
      {"=ads=a.json", "has no name"},
      {"a b=ads=x", "only letters, digits"},
      {"a/b=ads=x", "only letters, digits"},
      {".hidden", "may not start with '.'"},
      {"averyveryveryveryverylongarmname12", "longer than 32"},
      {"a=ads=x,", "an empty part"},
      {"a=ads=x,,remote=y", "an empty part"},
      {"a=fonts=x", "unknown part 'fonts'"},
      {"a=ads", "ads names no file"},
      {"a=ads=", "ads names no file"},
      {"a=ads=x,ads=y", "ads is given twice"},
  };
  for (const auto& [text, message] : bad) {
    try {
      (void)fleet::ParseArmSetup(text);
      ADD_FAILURE() << text << " was accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(message)) << text;
      EXPECT_THAT(e.what(), HasSubstr(std::string("--arm ") + text)) << text;
    }
  }
  EXPECT_THROW(fleet::CheckArmSetups({fleet::ParseArmSetup("a")}), std::invalid_argument);
  EXPECT_THROW(fleet::CheckArmSetups({fleet::ParseArmSetup("a"), fleet::ParseArmSetup("a=ads=x")}),
               std::invalid_argument);
  EXPECT_NO_THROW(fleet::CheckArmSetups({fleet::ParseArmSetup("a"), fleet::ParseArmSetup("b")}));
}

TEST(ArmsThread, TwoIdenticalArmsDifferByExactlyZeroWithAZeroWidthInterval) {
  const fleet::FleetSettings settings{200, 9, 3, 0};
  const fleet::ArmsFigures f = FakeArms({"a", "b"}, settings).figures;
  ASSERT_EQ(f.comparisons.size(), 1u);
  int withInterval = 0;
  for (const fleet::ArmMetric& m : f.comparisons[0].metrics) {
    const fleet::PairedEstimate& p = m.figure;
    if (!p.difference.available) continue;
    EXPECT_EQ(p.arm.value, p.control.value) << m.key;
    EXPECT_EQ(p.difference.value, 0) << m.key;
    ASSERT_TRUE(p.difference.low && p.difference.high) << m.key;
    EXPECT_EQ(*p.difference.low, 0) << m.key;
    EXPECT_EQ(*p.difference.high, 0) << m.key;
    EXPECT_FALSE(p.difference.excludesZero()) << m.key;
    if (p.relative.available) {
      EXPECT_EQ(p.relative.value, 0) << m.key;
      EXPECT_EQ(Width(p.relative), 0) << m.key;
    }
    ++withInterval;
  }
  // ARPDAU, D1 and D7 revenue and retention, six formats, interstitials, the median gap, rewarded
  // completion and the ten chapters (those nobody won have no relative figure but a difference).
  EXPECT_EQ(withInterval, 1 + 2 + 2 + 6 + 1 + 1 + 1 + 10);
  EXPECT_FALSE(Metric(f.comparisons[0], "revenue_per_install_d30").figure.difference.available);
  EXPECT_EQ(fleet::FiguresJson(f.fleets[0]).dump(), fleet::FiguresJson(f.fleets[1]).dump());
  EXPECT_THAT(
      f.comparisons[0].verdict,
      HasSubstr("+0.00% revenue per install at D7 [+0.00, +0.00], +0.00 pts D7 retention [+0.00, +0.00]"));
  EXPECT_THAT(f.comparisons[0].verdict, HasSubstr("; 24 figures with an interval, none excluding 0"));
  EXPECT_THAT(f.comparisons[0].verdict, testing::Not(HasSubstr("by chance")));
}

TEST(SignedText, ShowsEverySignAndEnoughDigitsThatAnIntervalExcludingZeroHasNoBoundOfZero) {
  struct Case {
    double value, low, high, scale;
    int digits;
    const char* suffix;
    const char* text;
  };
  const Case cases[] = {
      {0.02, 0.004, 0.04, 1, 2, "", "+0.020 [+0.004, +0.040]"},
      {0.002, 0.0002, 0.005, 100, 1, " pts", "+0.20 pts [+0.02, +0.50]"},
      {-0.3, -0.5, -0.00002, 1, 2, "", "-0.30000 [-0.50000, -0.00002]"},
      {0.02, -0.004, 0.04, 1, 2, "", "+0.02 [-0.00, +0.04]"},  // not starred: no digits added
      {0.081, 0.06, 0.103, 100, 0, "%", "+8.1% [+6.0, +10.3]"},
  };
  for (const Case& c : cases) {
    fleet::Estimate e;
    e.available = true;
    e.value = c.value;
    e.low = c.low;
    e.high = c.high;
    EXPECT_EQ(fleet::SignedText(e, c.scale, c.digits, c.suffix), c.text);
  }
}

TEST(ArmsThread, APairedIntervalIsNarrowerThanWelchsOnTheSameData) {
  const fleet::FleetSettings settings{300, 2, 8, 0};
  const FakeArms arms({"light", "heavy"}, settings);
  const fleet::PairedEstimate& paired = Metric(arms.figures.comparisons[0], "arpdau").figure;
  ASSERT_TRUE(paired.difference.excludesZero());
  // The same per-player revenues and active days, handed to Welch as two unrelated groups.
  std::vector<std::vector<double>> revenue(2), days(2);
  for (std::size_t a = 0; a < 2; ++a)
    for (const fleet::PlayerRow& p : arms.rows[a].rows()) {
      std::int64_t micros = 0;
      std::set<int> active;
      for (const fleet::SessionRow& s : p.sessions) {
        micros += s.Revenue();
        active.insert(s.calendarDay);
      }
      revenue[a].push_back(static_cast<double>(micros) / 1e6);
      days[a].push_back(static_cast<double>(active.size()));
    }
  const fleet::Estimate welch = fleet::WelchRatioDifferenceOf(revenue[0], days[0], revenue[1], days[1]);
  EXPECT_DOUBLE_EQ(welch.value, paired.difference.value);
  ASSERT_TRUE(welch.low && welch.high);
  std::cout << "ARPDAU heavy - light: " << paired.difference.value << ", paired [" << *paired.difference.low
            << ", " << *paired.difference.high << "], Welch [" << *welch.low << ", " << *welch.high << "]\n";
  // Twice the ads pay twice: the differences vary like the light arm (variance 1), while the groups
  // bring both arms' spread (1 + 4), so the paired interval is about sqrt(1/5) of Welch's.
  EXPECT_LT(Width(paired.difference), 0.6 * Width(welch));
}

// The shipped ad configuration with the interstitials of every placement disabled.
std::string WithoutInterstitials() {
  nlohmann::json config = nlohmann::json::parse(std::string(*quintara::ShippedResource("AdsConfig")));
  for (auto& [name, placement] : config.items())
    if (placement.is_object() && placement.contains("Inter")) placement["Inter"]["Enabled"] = false;
  return config.dump();
}

TEST(ArmsOfTheRealGame, AnArmWithoutInterstitialsShowsFewerPerSession) {
  const fleet::Population population;
  const fleet::FleetSettings settings{testing_support::Sized<std::uint64_t>(30, 4), 1, 5, 0};
  std::vector<fleet::Arm> arms(2);
  arms[0].setup.name = "shipped";
  arms[1].setup.name = "no-inter";
  for (fleet::Arm& arm : arms) arm.inputs.profile = fleet::DefaultEconomics();
  arms[1].inputs.adsConfig = WithoutInterstitials();
  const fleet::Arms played(std::move(arms), settings);
  // One player's arms after one another on this thread, as each worker plays them.
  std::vector<fleet::Aggregate> rows(2);
  for (std::uint64_t player = 0; player < settings.players; ++player) {
    std::vector<fleet::PlayerRow> both = played.PlayPlayer(player);
    rows[0].Add(std::move(both[0]));
    rows[1].Add(std::move(both[1]));
  }
  const fleet::ArmsFigures f =
      fleet::CompareArms({played.arms()[0].setup, played.arms()[1].setup}, rows, settings);
  const fleet::PairedEstimate& inter = Metric(f.comparisons[0], "interstitials_per_session").figure;
  EXPECT_GT(inter.control.value, 0.3);
  EXPECT_EQ(inter.arm.value, 0);
  EXPECT_THAT(f.comparisons[0].verdict, HasSubstr("-100.0% interstitials per session"));
  EXPECT_EQ(f.fleets[1].experience.rewardsLost, 0);
  if (!testing_support::kFullSizes) return;  // an interval needs thirty players
  EXPECT_TRUE(inter.difference.excludesZero());
  EXPECT_LT(*inter.difference.high, 0);
}

TEST(PairedEstimate, OnMeansItIsTheMeanOfTheDifferences) {
  std::vector<double> control, arm, differences, ones(40, 1.0);
  for (int i = 0; i < 40; ++i) {
    control.push_back(i % 7 * 1.5);
    arm.push_back(i % 7 * 1.5 + (i % 3) * 0.25);
    differences.push_back(arm.back() - control.back());
  }
  const fleet::PairedEstimate p = fleet::PairedRatioOf(control, ones, arm, ones);
  const fleet::Estimate direct = fleet::MeanOf(differences);
  EXPECT_NEAR(p.difference.value, direct.value, 1e-12);
  EXPECT_NEAR(*p.difference.low, *direct.low, 1e-12);
  EXPECT_NEAR(*p.difference.high, *direct.high, 1e-12);
  EXPECT_NEAR(p.relative.value, direct.value / fleet::MeanOf(control).value, 1e-12);
  // Players without a denominator on either side take no part; fewer than 30 give no interval.
  std::vector<double> few(29, 1.0), none(29, 0.0);
  EXPECT_FALSE(fleet::PairedRatioOf(few, few, few, few).difference.low);
  EXPECT_FALSE(fleet::PairedRatioOf(few, none, few, none).difference.available);
  EXPECT_THROW((void)fleet::PairedRatioOf(few, few, control, ones), std::invalid_argument);
}

TEST(WelchInterval, UsesStudentsTAtTheWelchSatterthwaiteDegrees) {
  // Published 97.5% points of Student's t.
  const std::pair<double, double> t[] = {
      {5, 2.5706}, {10, 2.2281}, {30, 2.0423}, {100, 1.9840}, {1e9, 1.9600}};
  for (const auto& [df, quantile] : t) EXPECT_NEAR(fleet::StudentT975(df), quantile, 1e-3) << df;
  // Groups of 30 and 60 with variances 4 and 1: se^2 = 4/30 + 1/60, df = 0.15^2 / ((4/30)^2/29 +
  // (1/60)^2/59).
  std::vector<double> a, b;
  for (int i = 0; i < 30; ++i) a.push_back(i % 2 ? 12 : 8);
  for (int i = 0; i < 60; ++i) b.push_back(i % 2 ? 14 : 12);
  const double va = 4.0 * 30 / 29 / 30, vb = 1.0 * 60 / 59 / 60;
  const double df = (va + vb) * (va + vb) / (va * va / 29 + vb * vb / 59);
  const fleet::Estimate w = fleet::WelchDifferenceOf(a, b);
  EXPECT_DOUBLE_EQ(w.value, 3);
  EXPECT_NEAR(*w.high - w.value, fleet::StudentT975(df) * std::sqrt(va + vb), 1e-12);
  EXPECT_GT(fleet::StudentT975(df), fleet::kZ95);
}

}  // namespace
