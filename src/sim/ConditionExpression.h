#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sim/AppInstance.h"

namespace sim {

class CustomSignalCondition;

// One condition of a remote configuration template, as a tree that is true or false for an app
// instance. Built by ParseConditionExpression from the text form, or by ReadServerCondition from the
// structured form of server templates.
struct ConditionExpression {
  enum class Kind { True, False, And, Or, Not, Percent, Os, AppId, Country, Language, Version, CustomSignal };
  enum class PercentOperator { LessOrEqual, GreaterThan, Between };
  enum class Compare {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    ExactlyMatches,
    Contains,
    NotContains
  };

  Kind kind = Kind::True;
  std::vector<ConditionExpression> operands;  // And, Or (any number), Not (one)
  // Percent: the instance's micro-percentile under `seed` against the bounds in micro-percent
  // (`upper` alone for LessOrEqual and GreaterThan).
  PercentOperator percent = PercentOperator::LessOrEqual;
  std::string seed;
  std::uint32_t lower = 0, upper = 0;
  // Os and AppId (Equal or NotEqual), Version (any comparison); Country and Language hold when the instance's
  // value is among `values`.
  Compare compare = Compare::Equal;
  std::vector<std::string> values;
  // CustomSignal: the signal, its operator and targets.
  std::shared_ptr<const CustomSignalCondition> signal;

  [[nodiscard]] bool Holds(const AppInstance& instance) const;
};

// Where a condition could not be read: the column (from 1) of the text form, or the JSON path of the
// structured form, and why.
struct ConditionProblem {
  std::string where;
  std::string message;
};

// The structured form: {"orCondition": {"conditions": [...]}}, {"andCondition": ...}, {"percent":
// {"percentOperator", "seed", "microPercent" | "microPercentRange"}}, {"customSignal":
// {"customSignalOperator", "customSignalKey", "targetCustomSignalValues"}}, {"true": {}}, {"false": {}}.
// `path` names `node` in a problem. Returns false with `problem` set when the form is not understood.
bool ReadServerCondition(const nlohmann::json& node, const std::string& path, ConditionExpression& out,
                         ConditionProblem& problem);

// A condition in words, for a structured one that has no text: custom signals as `KEY OPERATOR
// ["target", ...]`, percent conditions by their seed, the rest by kind.
[[nodiscard]] std::string Describe(const ConditionExpression& condition);

// Compares dotted version names number by number ("1.10" > "1.9"; a missing part counts as 0; parts
// that are not numbers compare as text). Negative, zero or positive.
[[nodiscard]] int CompareVersions(const std::string& a, const std::string& b);

}  // namespace sim
