#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sim/ConditionExpression.h"

namespace {

struct SignalCase {
  const char* op;
  std::vector<std::string> targets;
  std::optional<std::string> signal;  // the value sent under "k"; none: not sent
  bool holds;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.op << " " << nlohmann::json(c.targets).dump() << " with "
      << (c.signal ? "\"" + *c.signal + "\"" : std::string("no signal"));
}

class CustomSignal : public testing::TestWithParam<SignalCase> {};

// Each operator with signals on each side of its target, equal to it, absent, and of the wrong kind,
// read from the structured form of a server template.
TEST_P(CustomSignal, HoldsAsTheServiceDocumentsIt) {
  const SignalCase& c = GetParam();
  const nlohmann::json node = {
      {"customSignal",
       {{"customSignalOperator", c.op}, {"customSignalKey", "k"}, {"targetCustomSignalValues", c.targets}}}};
  sim::ConditionExpression expression;
  sim::ConditionProblem problem;
  ASSERT_TRUE(sim::ReadServerCondition(node, "condition", expression, problem)) << problem.message;
  sim::AppInstance instance;
  instance.signals["other"] = c.signal.value_or("5");
  if (c.signal) instance.signals["k"] = *c.signal;
  EXPECT_EQ(expression.Holds(instance), c.holds);
}

INSTANTIATE_TEST_SUITE_P(
    Operators, CustomSignal,
    testing::Values(
        // Numbers: below, at and above the target; a text where a number is compared; no signal.
        SignalCase{"NUMERIC_LESS_THAN", {"5"}, "4", true}, SignalCase{"NUMERIC_LESS_THAN", {"5"}, "5", false},
        SignalCase{"NUMERIC_LESS_THAN", {"5"}, "6", false},
        SignalCase{"NUMERIC_LESS_EQUAL", {"5"}, "5", true},
        SignalCase{"NUMERIC_LESS_EQUAL", {"5"}, "5.5", false},
        SignalCase{"NUMERIC_EQUAL", {"5"}, "5.0", true}, SignalCase{"NUMERIC_EQUAL", {"5"}, "4", false},
        SignalCase{"NUMERIC_NOT_EQUAL", {"5"}, "4", true}, SignalCase{"NUMERIC_NOT_EQUAL", {"5"}, "5", false},
        SignalCase{"NUMERIC_GREATER_THAN", {"5"}, "6", true},
        SignalCase{"NUMERIC_GREATER_THAN", {"5"}, "5", false},
        SignalCase{"NUMERIC_GREATER_EQUAL", {"5"}, "5", true},
        SignalCase{"NUMERIC_GREATER_EQUAL", {"5"}, "4", false},
        SignalCase{"NUMERIC_GREATER_EQUAL", {"5"}, " 12 ", true},
        SignalCase{"NUMERIC_GREATER_EQUAL", {"-1.5"}, "-1", true},
        SignalCase{"NUMERIC_GREATER_EQUAL", {"5"}, "five", false},
        SignalCase{"NUMERIC_NOT_EQUAL", {"5"}, "five", false},
        SignalCase{"NUMERIC_LESS_THAN", {"5"}, "", false},
        SignalCase{"NUMERIC_GREATER_EQUAL", {"5"}, std::nullopt, false},
        // Versions: part by part as numbers ("1.10" after "1.9"), missing parts 0, at most five parts.
        SignalCase{"SEMANTIC_VERSION_LESS_THAN", {"1.10"}, "1.9", true},
        SignalCase{"SEMANTIC_VERSION_LESS_THAN", {"1.10"}, "1.10.0", false},
        SignalCase{"SEMANTIC_VERSION_LESS_EQUAL", {"2.0"}, "2", true},
        SignalCase{"SEMANTIC_VERSION_LESS_EQUAL", {"2.0"}, "2.0.1", false},
        SignalCase{"SEMANTIC_VERSION_EQUAL", {"1.2.3"}, "1.2.3.0", true},
        SignalCase{"SEMANTIC_VERSION_EQUAL", {"1.2.3"}, "1.2.4", false},
        SignalCase{"SEMANTIC_VERSION_NOT_EQUAL", {"1.2.3"}, "1.2.4", true},
        SignalCase{"SEMANTIC_VERSION_NOT_EQUAL", {"1.2.3"}, "1.2.3", false},
        SignalCase{"SEMANTIC_VERSION_GREATER_THAN", {"1.2"}, "1.2.1", true},
        SignalCase{"SEMANTIC_VERSION_GREATER_THAN", {"1.2"}, "1.1.9", false},
        SignalCase{"SEMANTIC_VERSION_GREATER_EQUAL", {"1.2"}, "1.2", true},
        SignalCase{"SEMANTIC_VERSION_GREATER_EQUAL", {"1.2"}, "1.1", false},
        SignalCase{"SEMANTIC_VERSION_GREATER_EQUAL", {"1.2"}, "1.2-beta", false},
        SignalCase{"SEMANTIC_VERSION_NOT_EQUAL", {"1.2"}, "1.2.3.4.5.6", false},
        SignalCase{"SEMANTIC_VERSION_GREATER_EQUAL", {"1.2"}, std::nullopt, false},
        // Texts: any target for the positive operators, none for the negative one.
        SignalCase{"STRING_CONTAINS", {"wolf", "bear"}, "grey bear", true},
        SignalCase{"STRING_CONTAINS", {"wolf", "bear"}, "Wolf", false},
        SignalCase{"STRING_DOES_NOT_CONTAIN", {"wolf", "bear"}, "fox", true},
        SignalCase{"STRING_DOES_NOT_CONTAIN", {"wolf", "bear"}, "bearwolf", false},
        SignalCase{"STRING_DOES_NOT_CONTAIN", {"wolf"}, std::nullopt, false},
        SignalCase{"STRING_EXACTLY_MATCHES", {"tier1", "tier2"}, " tier2 ", true},
        SignalCase{"STRING_EXACTLY_MATCHES", {"tier1", "tier2"}, "tier12", false},
        SignalCase{"STRING_CONTAINS_REGEX", {"^tier[12]$"}, "tier1", true},
        SignalCase{"STRING_CONTAINS_REGEX", {"^tier[12]$"}, "tier3", false},
        SignalCase{"STRING_CONTAINS_REGEX", {"x", "[0-9]+"}, "chapter 5", true},
        SignalCase{"STRING_CONTAINS_REGEX", {"."}, std::nullopt, false},
        // A number sent to a text operator is a text like any other.
        SignalCase{"STRING_EXACTLY_MATCHES", {"5"}, "5", true}));

}  // namespace
