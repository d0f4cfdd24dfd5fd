#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sim/ConditionParser.h"
#include "sim/RemoteTemplate.h"
#include "support/CaseNames.h"

namespace {

using testing_support::PrintTo;
using Source = sim::RemoteTemplate::Fetched::Source;

sim::AppInstance Instance(std::string id = "fake-install-1") {
  sim::AppInstance instance;
  instance.randomizationId = std::move(id);
  instance.country = "DE";
  instance.language = "de-AT";
  instance.version = "1.4.2";
  return instance;
}

sim::RemoteTemplate Read(const std::string& text) {
  sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(text);
  EXPECT_TRUE(reading.result) << reading.error;
  return reading.result ? *reading.result : sim::RemoteTemplate{};
}

// The conditions every template case below shares: the first false, the next two true.
constexpr const char* kConditions = R"("conditions": [
    {"name": "ios", "expression": "device.os == 'ios'", "tagColor": "BLUE"},
    {"name": "german", "expression": "device.language in ['de']"},
    {"name": "everyone", "expression": "true"}])";

struct ResolveCase {
  const char* name;
  const char* parameters;  // the template's members besides the conditions
  Source source;
  const char* value;
  const char* condition;
};

class TemplateResolution : public testing::TestWithParam<ResolveCase> {};

TEST_P(TemplateResolution, FetchesWhatTheServiceWould) {
  const ResolveCase& c = GetParam();
  const sim::RemoteTemplate t = Read(std::string("{") + kConditions + ", " + c.parameters + "}");
  const auto fetched = t.Resolve(Instance());
  ASSERT_EQ(fetched.size(), 1u);
  EXPECT_EQ(fetched[0].key, "k");
  EXPECT_EQ(fetched[0].source, c.source);
  EXPECT_EQ(fetched[0].value, c.value);
  EXPECT_EQ(fetched[0].condition, c.condition);
  const auto values = t.FetchedValues(Instance());
  const bool sent = c.source == Source::Condition || c.source == Source::Default;
  EXPECT_EQ(values.count("k"), sent ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateResolution,
    testing::Values(
        // The order of the conditions list decides, not the order of the conditional values.
        ResolveCase{"FirstTrueConditionInTheListWins",
                    R"("parameters": {"k": {"defaultValue": {"value": "d"}, "conditionalValues": {
                        "everyone": {"value": "all"}, "german": {"value": "de"}, "ios": {"value": "i"}}}})",
                    Source::Condition, "de", "german"},
        ResolveCase{"DefaultWhenNoConditionHolds",
                    R"("parameters": {"k": {"defaultValue": {"value": "d"},
                        "conditionalValues": {"ios": {"value": "i"}}, "valueType": "STRING"}})",
                    Source::Default, "d", ""},
        ResolveCase{"InAppDefaultLeavesTheAppsOwn",
                    R"("parameters": {"k": {"defaultValue": {"useInAppDefault": true}}})",
                    Source::InAppDefault, "", ""},
        ResolveCase{"ConditionalInAppDefaultBeatsTheDefault",
                    R"("parameters": {"k": {"defaultValue": {"value": "d"},
                        "conditionalValues": {"german": {"useInAppDefault": true}}}})",
                    Source::InAppDefault, "", "german"},
        // Asking for the app's default wins over a text beside it, as a default and by condition.
        ResolveCase{"InAppDefaultWinsOverAValueBesideIt",
                    R"("parameters": {"k": {"defaultValue": {"value": "x", "useInAppDefault": true}}})",
                    Source::InAppDefault, "", ""},
        ResolveCase{"ConditionalInAppDefaultWinsOverItsOwnValue",
                    R"("parameters": {"k": {"defaultValue": {"value": "d"}, "conditionalValues": {
                        "german": {"value": "x", "useInAppDefault": true}, "everyone": {"value": "all"}}}})",
                    Source::InAppDefault, "", "german"},
        // A value the service resolves itself is chosen like any other: the later conditions and the
        // default do not stand in for it, and nothing is sent.
        ResolveCase{"ARolloutValueIsChosenAndSendsNothing",
                    R"("parameters": {"k": {"defaultValue": {"value": "d"}, "conditionalValues": {
                        "german": {"rolloutValue": {"rolloutId": "r1", "value": "x"}},
                        "everyone": {"value": "all"}}}})",
                    Source::Service, "rolloutValue", "german"},
        ResolveCase{"AnExperimentValueIsChosenAndSendsNothing",
                    R"("parameters": {"k": {"conditionalValues": {
                        "german": {"experimentValue": {"experimentId": "e1"}}, "everyone": {"value": "all"}}}})",
                    Source::Service, "experimentValue", "german"},
        ResolveCase{
            "AbsentWithNeitherValueNorDefault",
            R"("parameters": {"k": {"conditionalValues": {"ios": {"value": "i"}}, "description": "x"}})",
            Source::Absent, "", ""},
        ResolveCase{"ParameterInAGroupCountsLikeATopLevelOne",
                    R"("parameterGroups": {"Ads": {"description": "g", "parameters": {"k": {
                        "defaultValue": {"value": "d"}, "conditionalValues": {"everyone": {"value": "all"}}}}}})",
                    Source::Condition, "all", "everyone"},
        ResolveCase{
            "UnknownFieldsAreIgnored",
            R"("parameters": {"k": {"defaultValue": {"value": "d", "personalization": 1}, "extra": [1]}},
                       "version": {"versionNumber": "7", "updateUser": {"email": "a@b.c"}}, "etag": "e-7",
                       "somethingNew": {"deep": [{"x": 1}]})",
            Source::Default, "d", ""}),
    testing_support::CaseName);

// The expected percentiles were worked out apart from the code:
//   printf '%s' 'interDelayTest.fake-install-1' | sha256sum    then in python3:
//   int('00eef627e09d7322236d8f3df90e11cf40139d68ba6d224676f72578bb0370d8', 16) % 100000000
TEST(MicroPercentile, IsTheDigestOfSeedDotIdModuloAHundredMillion) {
  struct Case {
    const char* seed;
    const char* id;
    std::uint32_t expected;
  };
  for (const Case& c : {Case{"", "fake-install-1", 69875059},
                        Case{"interDelayTest", "fake-install-1", 74607576}, Case{"seed1", "abc", 40099797},
                        Case{"", "abc", 17089965}, Case{"exp_2026", "cKx9Z1pQ3mR7vT0bW2yH4s", 28539437}}) {
    SCOPED_TRACE(std::string(c.seed) + " / " + c.id);
    EXPECT_EQ(Instance(c.id).MicroPercentile(c.seed), c.expected);
  }
}

bool Holds(const std::string& expression, const sim::AppInstance& instance = Instance()) {
  sim::ConditionExpression e;
  sim::ConditionProblem problem;
  EXPECT_TRUE(sim::ParseConditionExpression(expression, e, problem))
      << expression << ": " << problem.where << ": " << problem.message;
  return e.Holds(instance);
}

// "interDelayTest.fake-install-1" sits at 74,607,576 micro-percent: the bounds are exact.
TEST(PercentCondition, BoundsAreExactInMicroPercent) {
  EXPECT_TRUE(Holds("percent('interDelayTest') <= 74.607576"));
  EXPECT_FALSE(Holds("percent('interDelayTest') <= 74.607575"));
  EXPECT_TRUE(Holds("percent('interDelayTest') > 74.607575"));
  EXPECT_FALSE(Holds("percent('interDelayTest') > 74.607576"));
  // Between: above the lower bound, at most the upper.
  EXPECT_TRUE(Holds("percent('interDelayTest') between 74.607575 and 74.607576"));
  EXPECT_FALSE(Holds("percent('interDelayTest') between 74.607576 and 80"));
  // Without a seed, the id alone: 69,875,059.
  EXPECT_TRUE(Holds("percent <= 70"));
  EXPECT_FALSE(Holds("percent <= 69"));
  EXPECT_TRUE(Holds("percent between 69 and 70"));
  EXPECT_FALSE(Holds("percent > 70"));
  EXPECT_TRUE(Holds("percent <= 100"));
  EXPECT_FALSE(Holds("percent > 100"));
}

TEST(PercentCondition, StructuredFormPicksTheSameInstances) {
  const sim::RemoteTemplate t = Read(R"({
    "conditions": [
      {"name": "le", "condition": {"orCondition": {"conditions": [{"andCondition": {"conditions": [
        {"percent": {"percentOperator": "LESS_OR_EQUAL", "seed": "interDelayTest", "microPercent": 74607576}}]}}]}}},
      {"name": "le-below", "condition": {"percent": {"percentOperator": "LESS_OR_EQUAL",
        "seed": "interDelayTest", "microPercent": 74607575}}},
      {"name": "gt", "condition": {"percent": {"percentOperator": "GREATER_THAN", "seed": "interDelayTest",
        "microPercent": 74607575}}},
      {"name": "between", "condition": {"percent": {"percentOperator": "BETWEEN", "seed": "interDelayTest",
        "microPercentRange": {"microPercentLowerBound": 74607575, "microPercentUpperBound": 74607576}}}},
      {"name": "between-above", "condition": {"percent": {"percentOperator": "BETWEEN",
        "microPercentRange": {"microPercentLowerBound": 69875059, "microPercentUpperBound": 100000000}}}},
      {"name": "and-false", "condition": {"andCondition": {"conditions": [{"true": {}}, {"false": {}}]}}}],
    "parameters": {}})");
  EXPECT_THAT(t.ConditionsFor(Instance()), testing::ElementsAre(true, false, true, true, false, false));
}

TEST(ConditionExpression, DeviceAppAndLogicElements) {
  struct Case {
    const char* expression;
    bool holds;
  };
  // The instance: android, DE, de-AT, version 1.4.2.
  for (const Case& c : {
           Case{"device.os == 'android'", true},
           Case{"device.os == 'ios'", false},
           Case{"device.os != 'ios'", true},
           Case{"device.country in ['us', 'de']", true},
           Case{"device.country in ['DE']", true},
           Case{"device.country in ['AT']", false},
           Case{"device.language in ['de']", true},
           Case{"device.language in ['de_at']", true},
           Case{"device.language in ['de-DE', 'en']", false},
           Case{"app.version.>=(['1.4'])", true},
           Case{"app.version.>(['1.10'])", false},
           Case{"app.version.<(['1.10.0'])", true},
           Case{"app.version.==(['1.4.2.0'])", true},
           Case{"app.version.exactlyMatches(['1.4.2.0'])", false},
           Case{"app.version.exactlyMatches(['1.0', '1.4.2'])", true},
           Case{"app.version.contains(['.4.'])", true},
           Case{"app.version.notContains(['1.3', '1.4'])", false},
           Case{"app.version.!=(['1.3', '2.0'])", true},
           Case{"app.id == '1:1234567890:android:0a1b2c3d4e5f' && device.os == 'android'", true},
           Case{"app.id == '1:1234567890:ios:0a1b2c3d4e5f'", false},
           Case{"app.id != '1:1234567890:ios:0a1b2c3d4e5f'", true},
           Case{"app.id == 'android'", false},
           Case{"true && !false", true},
           Case{"false || device.os == 'android' && device.country in ['fr']", false},
           Case{"(false || device.os == 'android') && !(device.country in ['fr'])", true},
           Case{"!!true", true},
           Case{"  percent  <=  100  &&  true  ", true},
       }) {
    EXPECT_EQ(Holds(c.expression), c.holds) << c.expression;
  }
}

TEST(ConditionExpression, AppIdMatchesExactlyWhenTheAppsIdIsKnown) {
  sim::AppInstance instance = Instance();
  instance.appId = "1:1234567890:android:0a1b2c3d4e5f";
  EXPECT_TRUE(Holds("app.id == '1:1234567890:android:0a1b2c3d4e5f'", instance));
  EXPECT_FALSE(Holds("app.id == '1:1234567890:android:ffffffffffff'", instance));
}

struct RefusalCase {
  const char* name;
  const char* expression;
  const char* where;
  const char* found;
};

class RefusedExpression : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedExpression, SaysWhereItStops) {
  const RefusalCase& c = GetParam();
  sim::ConditionExpression e;
  sim::ConditionProblem problem;
  ASSERT_FALSE(sim::ParseConditionExpression(c.expression, e, problem));
  EXPECT_EQ(problem.where, c.where);
  EXPECT_THAT(problem.message, testing::HasSubstr(c.found));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedExpression,
    testing::Values(RefusalCase{"UnsupportedElement", "device.os == 'android' && app.build.>(['12'])",
                                "column 27", "found \"app.build\""},
                    RefusalCase{"UserProperty", "app.userProperty['level'] > 3", "column 1",
                                "app.userProperty"},
                    RefusalCase{"RegularExpression", "app.version.matches(['1.*'])", "column 13", "matches"},
                    RefusalCase{"PercentAboveHundred", "percent <= 100.5", "column 12", "from 0 to 100"},
                    RefusalCase{"TooManyDecimals", "percent <= 1.1234567", "column 12", "six decimals"},
                    RefusalCase{"PercentWithoutOperator", "percent == 3", "column 9", "<=, > or between"},
                    RefusalCase{"BetweenWithoutAnd", "percent between 1 or 2", "column 19", "expected and"},
                    RefusalCase{"CountryWithoutList", "device.country == 'US'", "column 16", "expected in"},
                    RefusalCase{"EmptyList", "device.country in []", "column 20", "quoted text"},
                    RefusalCase{"UnclosedParenthesis", "(true && false", "column 15", "found the end"},
                    RefusalCase{"TrailingWords", "true false", "column 6", "&& or ||"},
                    RefusalCase{"UnclosedQuote", "device.os == 'android", "column 14", "unclosed quote"},
                    RefusalCase{"StrayCharacter", "true && #", "column 9", "found #"},
                    RefusalCase{"Empty", "", "column 1", "found the end"}),
    testing_support::CaseName);

TEST(RefusedExpression, NestingIsLimited) {
  sim::ConditionExpression e;
  sim::ConditionProblem problem;
  const int n = sim::kMaxConditionNesting;
  EXPECT_TRUE(sim::ParseConditionExpression(std::string(n, '(') + "true" + std::string(n, ')'), e, problem));
  EXPECT_FALSE(sim::ParseConditionExpression(std::string(n + 1, '!') + "true", e, problem));
  EXPECT_EQ(problem.where, "column " + std::to_string(n + 1));
  EXPECT_FALSE(sim::ParseConditionExpression(std::string(100000, '('), e, problem));
}

TEST(RemoteTemplateReader, RefusesATemplateTheServiceWouldNotPublish) {
  struct Case {
    const char* text;
    const char* error;
  };
  for (
      const Case& c : {
          Case{R"({"conditions": [{"name": "beta", "expression": "percent <= 5 &&"}]})",
               "condition \"beta\": the expression stops at column 16: expected a condition, found the end"},
          Case{
              R"({"conditions": [{"name": "a", "expression": "true"}, {"name": "a", "expression": "false"}]})",
              "condition \"a\": named twice"},
          Case{R"({"conditions": [{"expression": "true"}]})", "conditions[0]: a condition needs a name"},
          Case{R"({"conditions": [{"name": "s", "condition": {"percent": {"percentOperator": "EQUAL"}}}]})",
               "condition \"s\": condition.percent.percentOperator: \"EQUAL\" is not LESS_OR_EQUAL"},
          Case{R"({"conditions": [{"name": "s", "condition": {"percent": {"percentOperator": "LESS_OR_EQUAL",
                 "microPercent": 100000001}}}]})",
               "condition \"s\": condition.percent.microPercent: not a whole number"},
          Case{
              R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator": "NUMERIC_AT_LEAST",
                 "customSignalKey": "chapter", "targetCustomSignalValues": ["5"]}}}]})",
              "condition \"s\": condition.customSignal.customSignalOperator: \"NUMERIC_AT_LEAST\" is not a"},
          Case{
              R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator": "NUMERIC_EQUAL",
                 "targetCustomSignalValues": ["5"]}}}]})",
              "condition \"s\": condition.customSignal.customSignalKey: needs the signal's key"},
          Case{
              R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator": "NUMERIC_EQUAL",
                 "customSignalKey": "chapter", "targetCustomSignalValues": ["5", "6"]}}}]})",
              "condition \"s\": condition.customSignal.targetCustomSignalValues: NUMERIC_EQUAL compares with "
              "exactly one target"},
          Case{
              R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator": "NUMERIC_EQUAL",
                 "customSignalKey": "chapter", "targetCustomSignalValues": ["five"]}}}]})",
              "condition \"s\": condition.customSignal.targetCustomSignalValues[0]: not a number"},
          Case{R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator":
                 "SEMANTIC_VERSION_EQUAL", "customSignalKey": "v", "targetCustomSignalValues": ["1.2.3.4.5.6"]}}}]})",
               "condition \"s\": condition.customSignal.targetCustomSignalValues[0]: not a version"},
          Case{R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator":
                 "STRING_CONTAINS", "customSignalKey": "k", "targetCustomSignalValues": []}}}]})",
               "condition \"s\": condition.customSignal.targetCustomSignalValues: needs a list of 1 to 100"},
          Case{R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator":
                 "STRING_CONTAINS_REGEX", "customSignalKey": "k", "targetCustomSignalValues": ["(a"]}}}]})",
               "condition \"s\": condition.customSignal.targetCustomSignalValues[0]: not a regular "
               "expression"},
          Case{R"({"conditions": [{"name": "s", "condition": {"customSignal": {"customSignalOperator":
                 "STRING_CONTAINS_REGEX", "customSignalKey": "k", "targetCustomSignalValues": ["a{1000}"]}}}]})",
               "condition \"s\": condition.customSignal.targetCustomSignalValues[0]: a repetition of more"},
          Case{R"({"parameters": {"k": {"conditionalValues": {"nobody": {"value": "x"}}}}})",
               "parameters.k.conditionalValues.nobody: no condition is named \"nobody\""},
          Case{R"({"parameters": {"k": {}}, "parameterGroups": {"g": {"parameters": {"k": {}}}}})",
               "parameterGroups.g.parameters.k: the key \"k\" is defined twice"},
          Case{R"({"parameters": {"k": {"defaultValue": {"value": 3}}}})",
               "parameters.k.defaultValue.value: not a text"},
          Case{R"({"parameters": [1]})", "parameters: not an object"},
          Case{R"({"parameters": {)", "not a JSON document"},
      }) {
    const sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(c.text);
    EXPECT_FALSE(reading.result) << c.text;
    EXPECT_THAT(reading.error, testing::StartsWith(c.error)) << c.text;
  }
}

// Values the service resolves itself are warned of once for each kind, at the first place of each.
TEST(RemoteTemplateReader, WarnsOnceForEachKindOfValueTheServiceResolves) {
  const sim::RemoteTemplate t = Read(std::string("{") + kConditions + R"(, "parameters": {
      "a": {"conditionalValues": {"german": {"rolloutValue": {}}, "ios": {"rolloutValue": {}}}},
      "b": {"conditionalValues": {"german": {"personalizationValue": {}}}},
      "c": {"conditionalValues": {"german": {"rolloutValue": {}}}}}})");
  ASSERT_EQ(t.warnings().size(), 2u);
  EXPECT_THAT(t.warnings()[0],
              testing::StartsWith("parameters.a.conditionalValues.german holds a rolloutValue"));
  EXPECT_THAT(t.warnings()[1],
              testing::StartsWith("parameters.b.conditionalValues.german holds a personalizationValue"));
  EXPECT_TRUE(Read(std::string("{") + kConditions + "}").warnings().empty());
}

TEST(RemoteTemplateReader, RefusesTextTooLargeOrTooDeep) {
  const std::string deep = R"({"parameters": {"k": {"description": "x", "extra": )" +
                           std::string(sim::kMaxTemplateDepth, '[') +
                           std::string(sim::kMaxTemplateDepth, ']') + "}}}";
  EXPECT_EQ(sim::ReadRemoteTemplate(deep).error, "the document is nested deeper than 64 levels");
  std::string large = R"({"parameters": {}, "etag": ")" + std::string(sim::kMaxTemplateBytes, 'e') + "\"}";
  EXPECT_THAT(sim::ReadRemoteTemplate(large).error, testing::StartsWith("the document is larger than"));
}

TEST(RemoteTemplateReader, TellsATemplateFromKeyToValueValues) {
  EXPECT_TRUE(sim::LooksLikeRemoteTemplate(R"({"parameters": {}})"));
  EXPECT_TRUE(sim::LooksLikeRemoteTemplate(R"({"conditions": [], "version": {}})"));
  EXPECT_TRUE(sim::LooksLikeRemoteTemplate(R"({"parameterGroups": {}})"));
  EXPECT_FALSE(sim::LooksLikeRemoteTemplate(R"({"interAdDelay_Wolf": 45, "parameters": "text"})"));
  EXPECT_FALSE(sim::LooksLikeRemoteTemplate("[1, 2]"));
  EXPECT_FALSE(sim::LooksLikeRemoteTemplate("not json"));
}

TEST(RandomizationId, IsStableTwentyTwoUrlSafeCharactersAndDiffersByKey) {
  const std::string a = sim::RandomizationIdFor("howl play 1 install 1");
  EXPECT_EQ(a, sim::RandomizationIdFor("howl play 1 install 1"));
  EXPECT_NE(a, sim::RandomizationIdFor("howl play 1 install 2"));
  EXPECT_EQ(a.size(), 22u);
  EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
            std::string::npos);
}

}  // namespace
