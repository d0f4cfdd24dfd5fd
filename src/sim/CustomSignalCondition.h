#pragma once

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sim/ConditionExpression.h"

namespace sim {

// A custom signal condition of a server template: the value the app sends under `key` compared with
// the target values. A signal the instance does not send makes it false, whatever the operator, and
// so does a signal of the wrong kind (a text where a number or a version is compared). Text
// operators hold when any target does (`STRING_DOES_NOT_CONTAIN` when none is contained); number and
// version operators compare with their one target. Versions are up to five whole numbers joined by
// dots, a missing part counting as 0.
class CustomSignalCondition {
 public:
  enum class Family { Text, Number, Version };
  enum class Test {
    Contains,
    DoesNotContain,
    ExactlyMatches,
    ContainsRegex,
    Less,
    LessEqual,
    Equal,
    NotEqual,
    Greater,
    GreaterEqual
  };

  // Reads the body of {"customSignal": {"customSignalOperator", "customSignalKey",
  // "targetCustomSignalValues"}}; `path` names it in a problem. Returns false with `problem` set when
  // the operator is unknown, the key is missing, or the targets do not fit the operator.
  static bool Read(const nlohmann::json& body, const std::string& path,
                   std::shared_ptr<const CustomSignalCondition>& out, ConditionProblem& problem);

  [[nodiscard]] bool Holds(const std::map<std::string, std::string>& signals) const;

  [[nodiscard]] const std::string& key() const { return key_; }
  [[nodiscard]] std::string_view operatorName() const { return name_; }
  [[nodiscard]] const std::vector<std::string>& targets() const { return targets_; }

 private:
  [[nodiscard]] bool TextHolds(const std::string& actual) const;
  [[nodiscard]] bool OrderHolds(int order) const;

  std::string_view name_;
  Family family_ = Family::Text;
  Test test_ = Test::Contains;
  std::string key_;
  std::vector<std::string> targets_;
  std::vector<std::regex> patterns_;  // ContainsRegex: the targets, compiled
};

// The most target values a condition holds, and the longest pattern of `STRING_CONTAINS_REGEX`.
inline constexpr std::size_t kMaxSignalTargets = 100;
inline constexpr std::size_t kMaxSignalPattern = 100;

}  // namespace sim
