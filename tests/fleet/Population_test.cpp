#include <gtest/gtest.h>

#include "fleet/life/Population.h"
#include "support/CaseNames.h"

using namespace std::literals;

namespace {

struct Case {
  const char* name;
  std::string_view text;
  const char* path;
  int line;
  const char* message;
};

using testing_support::PrintTo;  // cases print as their names

class PopulationFindings : public ::testing::TestWithParam<Case> {};

TEST_P(PopulationFindings, EachFindingHasItsPathLineAndReason) {
  const Case& c = GetParam();
  const fleet::PopulationReading r = fleet::ReadPopulation(c.text);
  ASSERT_FALSE(r.findings.empty());
  EXPECT_EQ(r.findings[0].path, c.path);
  EXPECT_EQ(r.findings[0].line, c.line);
  EXPECT_EQ(r.findings[0].message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PopulationFindings,
    ::testing::Values(Case{"NotJson", "{\n\"retention\": {", "", 2,
                           "not JSON: column 15: syntax error while parsing object key - unexpected end of "
                           "input; expected string literal"},
                      Case{"OutOfRange", "{\n \"retention\": {\n  \"d7\": 1.5}}", "retention.d7", 3,
                           "1.5 is outside 0 to 1"},
                      Case{"WrongType", "{\"behaviour\": {\"tap_ads\": \"often\"}}", "behaviour.tap_ads", 1,
                           "expected a number"},
                      Case{"Typo", "{\"sessions\": {\n\"minutse\": 3}}", "sessions.minutse", 2,
                           "unknown key ignored; did you mean minutes?"},
                      Case{"SharesOff", R"({"tiers": [{"name": "a", "share": 0.5}]})", "tiers", 1,
                           "the shares add up to 0.5, not 1"},
                      Case{"Rising", R"({"retention": {"d1": 0.1, "d7": 0.2}})", "retention", 1,
                           "retention must not rise: d1 0.1, d7 0.2, d30 0.03"},
                      Case{"TooDeep", R"({"a":[[[[[[[[[[1]]]]]]]]]]})", "", 0,
                           "the document is nested deeper than 8 levels"},
                      Case{"Garbage", "{}\0garbage"sv, "", 0,
                           "trailing garbage after a NUL byte at offset 2"}),
    testing_support::CaseName);

TEST(Population, AnEmptyDocumentIsTheDefaultPopulationAndAWarningStillReads) {
  const auto empty = fleet::ReadPopulation("{}");
  ASSERT_TRUE(empty.population);
  EXPECT_DOUBLE_EQ(empty.population->d1, fleet::Population{}.d1);
  const auto typo = fleet::ReadPopulation(R"({"fatigue": {"enabled": false, "strenght": 1}})");
  ASSERT_TRUE(typo.population);
  EXPECT_FALSE(typo.population->fatigue);
  EXPECT_EQ(typo.errors(), 0);
  ASSERT_EQ(typo.findings.size(), 1u);
  EXPECT_FALSE(typo.findings[0].error);
}

TEST(Population, RetentionFollowsThePowerCurveThroughItsThreePoints) {
  fleet::Population p;
  EXPECT_DOUBLE_EQ(p.RetentionOn(0), 1);
  EXPECT_DOUBLE_EQ(p.RetentionOn(1), p.d1);
  EXPECT_NEAR(p.RetentionOn(7), p.d7, 1e-12);
  EXPECT_NEAR(p.RetentionOn(30), p.d30, 1e-12);
  EXPECT_LT(p.RetentionOn(3), p.d1);
  EXPECT_GT(p.RetentionOn(3), p.d7);
  p.d7 = p.d30 = 0;
  EXPECT_DOUBLE_EQ(p.RetentionOn(2), 0);
}

}  // namespace
