/*
 * Feeds JSON texts to ReadSearchSpace and checks the outcome: either a space with its knobs
 * expanded into explicit value lists, or findings that name the path, line and reason of a fault.
 * A valid space is then held against a base document by CheckAgainstBase, which reports knobs that
 * don't fit it. Since lines are part of the expected results, the newlines inside the test texts
 * are significant, and reflowing a text changes what its test should expect.
 */
#include "tune/SearchSpace.h"

#include <gtest/gtest.h>

#include "support/CaseNames.h"

namespace tune {
namespace {

using testing_support::PrintTo;

TEST(SearchSpace, ReadsEveryKindOfKnobTheObjectiveAndTheConstraints) {
  const SearchSpaceReading r = ReadSearchSpace(R"({"base": {"ads": "a.json", "remote": "r.json"},
 "knobs": [{"ads": "Configs.Config.SDK_adTimerInter", "min": 15, "max": 90, "step": 15},
           {"ads": "Default.Inter.StartFromSession", "values": [1, 2, 3]},
           {"ads": "GamePlay1.Inter.Enabled", "type": "bool"},
           {"remote": "interAdDelay_Wolf", "min": 0.5, "max": 1.5, "step": 0.25}],
 "objective": {"maximise": "revenue_per_install", "day": 7},
 "constraints": [{"figure": "retention", "day": 7, "min_vs_base": -0.005},
                 {"figure": "interstitials_per_session", "max": 3.0}]})");
  // The first finding is printed on failure, after a check that there is one, so a rejected text
  // shows its reason.
  ASSERT_TRUE(r.space) << (r.findings.empty() ? "" : r.findings[0].message);
  const SearchSpace& s = *r.space;
  EXPECT_EQ(s.baseAds, "a.json");
  EXPECT_EQ(s.baseRemote, "r.json");
  ASSERT_EQ(s.knobs.size(), 4u);
  // A range includes both ends: 15 to 90 in steps of 15 gives six values.
  EXPECT_EQ(s.knobs[0].values, (std::vector<nlohmann::json>{15, 30, 45, 60, 75, 90}));
  // nlohmann::json compares 15 and 15.0 as equal, so the list comparison above would pass for
  // floating-point values too. The number type needs this check of its own.
  EXPECT_TRUE(s.knobs[0].values[0].is_number_integer());
  EXPECT_EQ(s.knobs[1].values, (std::vector<nlohmann::json>{1, 2, 3}));
  EXPECT_EQ(s.knobs[2].values, (std::vector<nlohmann::json>{false, true}));
  EXPECT_EQ(s.knobs[3].target, KnobTarget::Remote);
  // Steps of 0.25 are exact in binary, so these values can be compared for equality without a
  // tolerance.
  EXPECT_EQ(s.knobs[3].values, (std::vector<nlohmann::json>{0.5, 0.75, 1.0, 1.25, 1.5}));
  // The size is the product of the value counts, 6 * 3 * 2 * 5 = 180 configurations.
  EXPECT_EQ(s.Size(), 6u * 3 * 2 * 5);
  EXPECT_EQ(s.objective.figure, "revenue_per_install");
  EXPECT_EQ(s.objective.day, 7);
  ASSERT_EQ(s.constraints.size(), 2u);
  EXPECT_EQ(s.constraints[0].minVsBase, -0.005);
  EXPECT_EQ(s.constraints[1].max, 3.0);
}

// A faulty text and the first finding it must produce. Only the first is compared, so a text may
// lead to further findings without failing its case.
struct BadSpace {
  const char* name;
  const char* text;
  const char* path;  // the first finding's
  int line;
  const char* message;  // a part of it
};

class BadSpaces : public ::testing::TestWithParam<BadSpace> {};

TEST_P(BadSpaces, AreRefusedWithThePathAndLineOfTheFault) {
  const BadSpace& c = GetParam();
  const SearchSpaceReading r = ReadSearchSpace(c.text);
  EXPECT_FALSE(r.space);
  // Fatal, because the lines below index findings[0].
  ASSERT_FALSE(r.findings.empty());
  EXPECT_EQ(r.findings[0].path, c.path);
  EXPECT_EQ(r.findings[0].line, c.line);
  EXPECT_NE(r.findings[0].message.find(c.message), std::string::npos) << r.findings[0].message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSpaces,
    ::testing::Values(
        BadSpace{"NotJson", "{\"knobs\": [\n", "", 2, "JSON"},
        BadSpace{"NoKnob", "{\"knobs\": []}", "knobs", 1, "no knob"},
        BadSpace{"UnknownTopKey", "{\n\"knob\": []}", "knob", 2, "unknown key"},
        BadSpace{"SecondKnobWithoutRange",
                 "{\"knobs\": [\n {\"ads\": \"A.B\", \"values\": [1]},\n {\"ads\": \"A.C\"}]}", "knobs[1]", 3,
                 "one of"},
        BadSpace{"BothTargets", "{\"knobs\": [{\"ads\": \"A\", \"remote\": \"B\", \"values\": [1]}]}",
                 "knobs[0]", 1, "exactly one"},
        BadSpace{"ZeroStep", "{\"knobs\": [\n\n{\"ads\": \"A\", \"min\": 1, \"max\": 2, \"step\": 0}]}",
                 "knobs[0].step", 3, "above 0"},
        BadSpace{"TooManyValues", "{\"knobs\": [{\"ads\": \"A\", \"min\": 0, \"max\": 1e9, \"step\": 1}]}",
                 "knobs[0].step", 1, "at most"},
        BadSpace{"ValuesTwice", "{\"knobs\": [{\"ads\": \"A\", \"values\": [1, 1]}]}", "knobs[0].values", 1,
                 "twice"},
        BadSpace{"MixedValues", "{\"knobs\": [{\"ads\": \"A\", \"values\": [1, true]}]}", "knobs[0].values",
                 1, "one kind"},
        BadSpace{"SameKnobTwice",
                 "{\"knobs\": [{\"ads\": \"A\", \"values\": [1]},\n{\"ads\": \"A\", \"values\": [2]}]}",
                 "knobs[1]", 2, "earlier knob"},
        BadSpace{"UnknownFigure",
                 "{\"knobs\": [{\"ads\": \"A\", \"values\": [1]}],\n \"objective\": {\"maximise\": \"joy\"}}",
                 "objective.maximise", 2, "unknown figure"},
        BadSpace{"DayOnAWholeRunFigure",
                 "{\"knobs\": [{\"ads\": \"A\", \"values\": [1]}], \"objective\": {\"maximise\": "
                 "\"arpdau\",\n \"day\": 3}}",
                 "objective.day", 1, "no day"},
        BadSpace{"ConstraintWithoutBound",
                 "{\"knobs\": [{\"ads\": \"A\", \"values\": [1]}],\n \"constraints\": [\n {\"figure\": "
                 "\"retention\"}]}",
                 "constraints[0]", 3, "no bound"}),
    testing_support::CaseName);

TEST(SearchSpace, KnobsAreCheckedAgainstTheBaseDocument) {
  const std::string text = R"({"knobs": [
  {"ads": "Configs.Config.SDK_adTimerInter", "values": [15, 30]},
  {"ads": "Configs.Config.Missing", "values": [1]},
  {"ads": "Menu.Inter.Enabled", "values": [1, 2]},
  {"ads": "Menu.Inter.StartFromSession", "values": [1.5]},
  {"remote": "anything", "values": ["x"]}]})";
  const SearchSpaceReading r = ReadSearchSpace(text);
  ASSERT_TRUE(r.space);
  // The base decides which kind of value a knob may take: Enabled holds a boolean, so 1 and 2 are
  // reported, and StartFromSession holds a whole number, so 1.5 is.
  const nlohmann::json base = {{"Configs", {{"Config", {{"SDK_adTimerInter", 30}}}}},
                               {"Menu", {{"Inter", {{"Enabled", true}, {"StartFromSession", 2}}}}}};
  // The same text is handed over again along with the parsed space, as the findings are expected
  // to carry its line numbers.
  const std::vector<SpaceFinding> findings = CheckAgainstBase(*r.space, base, text);
  // Three findings for five knobs: the first knob matches the base, and the remote one is not
  // reported although the ads document has no such key.
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].path, "knobs[1].ads");
  EXPECT_EQ(findings[0].line, 3);
  EXPECT_NE(findings[0].message.find("has no Configs.Config.Missing"), std::string::npos);
  EXPECT_EQ(findings[1].line, 4);
  EXPECT_NE(findings[1].message.find("boolean"), std::string::npos);
  EXPECT_EQ(findings[2].line, 5);
  EXPECT_NE(findings[2].message.find("whole number"), std::string::npos);
}

}  // namespace
}  // namespace tune
