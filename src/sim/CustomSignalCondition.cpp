#include "sim/CustomSignalCondition.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace sim {

namespace {

using Family = CustomSignalCondition::Family;
using Test = CustomSignalCondition::Test;

struct OperatorName {
  std::string_view name;
  Family family;
  Test test;
};

constexpr OperatorName kOperators[] = {
    {"STRING_CONTAINS", Family::Text, Test::Contains},
    {"STRING_DOES_NOT_CONTAIN", Family::Text, Test::DoesNotContain},
    {"STRING_EXACTLY_MATCHES", Family::Text, Test::ExactlyMatches},
    {"STRING_CONTAINS_REGEX", Family::Text, Test::ContainsRegex},
    {"NUMERIC_LESS_THAN", Family::Number, Test::Less},
    {"NUMERIC_LESS_EQUAL", Family::Number, Test::LessEqual},
    {"NUMERIC_EQUAL", Family::Number, Test::Equal},
    {"NUMERIC_NOT_EQUAL", Family::Number, Test::NotEqual},
    {"NUMERIC_GREATER_THAN", Family::Number, Test::Greater},
    {"NUMERIC_GREATER_EQUAL", Family::Number, Test::GreaterEqual},
    {"SEMANTIC_VERSION_LESS_THAN", Family::Version, Test::Less},
    {"SEMANTIC_VERSION_LESS_EQUAL", Family::Version, Test::LessEqual},
    {"SEMANTIC_VERSION_EQUAL", Family::Version, Test::Equal},
    {"SEMANTIC_VERSION_NOT_EQUAL", Family::Version, Test::NotEqual},
    {"SEMANTIC_VERSION_GREATER_THAN", Family::Version, Test::Greater},
    {"SEMANTIC_VERSION_GREATER_EQUAL", Family::Version, Test::GreaterEqual},
};

constexpr std::size_t kVersionParts = 5;
// Bounded repetitions make the pattern's automaton grow with their counts: a few small ones only.
constexpr int kMaxRepeatCount = 20;
constexpr int kMaxBoundedRepeats = 3;

std::string_view Trimmed(std::string_view text) {
  const auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number (sign, fraction and exponent allowed, spaces around it ignored), or none.
std::optional<double> NumberOf(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Up to five whole numbers joined by dots, the missing ones 0, or none.
std::optional<std::array<std::uint64_t, kVersionParts>> VersionOf(std::string_view text) {
  text = Trimmed(text);
  std::array<std::uint64_t, kVersionParts> parts{};
  std::size_t count = 0;
  while (true) {
    const std::size_t dot = std::min(text.find('.'), text.size());
    const std::string_view part = text.substr(0, dot);
    if (count == kVersionParts || part.empty()) return std::nullopt;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), parts[count]);
    if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
    ++count;
    if (dot == text.size()) return parts;
    text.remove_prefix(dot + 1);
  }
}

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

bool Refuse(ConditionProblem& problem, std::string where, std::string message) {
  problem = {std::move(where), std::move(message)};
  return false;
}

// Why a pattern is refused, or empty: too long, or bounded repetitions too many or too large.
std::string PatternProblem(const std::string& pattern) {
  if (pattern.size() > kMaxSignalPattern)
    return "a pattern longer than " + std::to_string(kMaxSignalPattern) + " characters is refused";
  int bounded = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{' || (i > 0 && pattern[i - 1] == '\\')) continue;
    ++bounded;
    std::size_t j = i + 1;
    while (j < pattern.size() && pattern[j] != '}') {
      int n = 0;
      const auto [end, error] = std::from_chars(pattern.data() + j, pattern.data() + pattern.size(), n);
      if (error == std::errc() && n > kMaxRepeatCount)
        return "a repetition of more than " + std::to_string(kMaxRepeatCount) + " is refused";
      j = end == pattern.data() + j ? j + 1 : static_cast<std::size_t>(end - pattern.data());
    }
  }
  if (bounded > kMaxBoundedRepeats)
    return "more than " + std::to_string(kMaxBoundedRepeats) + " bounded repetitions are refused";
  return {};
}

}  // namespace

bool CustomSignalCondition::Read(const nlohmann::json& body, const std::string& path,
                                 std::shared_ptr<const CustomSignalCondition>& out,
                                 ConditionProblem& problem) {
  if (!body.is_object()) return Refuse(problem, path, "not an object");
  auto c = std::make_shared<CustomSignalCondition>();
  auto op = body.find("customSignalOperator");
  const std::string name = op != body.end() && op->is_string() ? op->get<std::string>() : "";
  const auto known = std::find_if(std::begin(kOperators), std::end(kOperators),
                                  [&](const OperatorName& o) { return o.name == name; });
  if (known == std::end(kOperators))
    return Refuse(problem, path + ".customSignalOperator",
                  "\"" + name + "\" is not a STRING_, NUMERIC_ or SEMANTIC_VERSION_ operator");
  c->name_ = known->name;
  c->family_ = known->family;
  c->test_ = known->test;
  auto key = body.find("customSignalKey");
  if (key == body.end() || !key->is_string() || key->get<std::string>().empty())
    return Refuse(problem, path + ".customSignalKey", "needs the signal's key, a text");
  c->key_ = key->get<std::string>();
  const std::string at = path + ".targetCustomSignalValues";
  auto targets = body.find("targetCustomSignalValues");
  if (targets == body.end() || !targets->is_array() || targets->empty() ||
      targets->size() > kMaxSignalTargets)
    return Refuse(problem, at, "needs a list of 1 to " + std::to_string(kMaxSignalTargets) + " texts");
  if (c->family_ != Family::Text && targets->size() != 1)
    return Refuse(problem, at, name + " compares with exactly one target");
  for (std::size_t i = 0; i < targets->size(); ++i) {
    const nlohmann::json& t = (*targets)[i];
    const std::string where = at + "[" + std::to_string(i) + "]";
    if (!t.is_string()) return Refuse(problem, where, "not a text");
    const std::string& target = c->targets_.emplace_back(t.get<std::string>());
    if (c->family_ == Family::Number && !NumberOf(target)) return Refuse(problem, where, "not a number");
    if (c->family_ == Family::Version && !VersionOf(target))
      return Refuse(problem, where, "not a version of up to five whole numbers joined by dots");
    if (c->test_ != Test::ContainsRegex) continue;
    if (std::string why = PatternProblem(target); !why.empty()) return Refuse(problem, where, why);
    try {
      c->patterns_.emplace_back(target, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
      return Refuse(problem, where, "not a regular expression");
    }
  }
  out = std::move(c);
  return true;
}

bool CustomSignalCondition::Holds(const std::map<std::string, std::string>& signals) const {
  auto it = signals.find(key_);
  if (it == signals.end()) return false;
  const std::string& actual = it->second;
  switch (family_) {
    case Family::Text:
      return TextHolds(actual);
    case Family::Number: {
      const std::optional<double> a = NumberOf(actual), b = NumberOf(targets_.front());
      return a && b && OrderHolds(Order(*a, *b));
    }
    case Family::Version: {
      const auto a = VersionOf(actual), b = VersionOf(targets_.front());
      return a && b && OrderHolds(Order(*a, *b));
    }
  }
  return false;
}

bool CustomSignalCondition::TextHolds(const std::string& actual) const {
  const auto any = [&](auto&& matches) { return std::any_of(targets_.begin(), targets_.end(), matches); };
  switch (test_) {
    case Test::Contains:
      return any([&](const std::string& t) { return actual.find(t) != std::string::npos; });
    case Test::DoesNotContain:
      return !any([&](const std::string& t) { return actual.find(t) != std::string::npos; });
    case Test::ExactlyMatches:
      return any([&](const std::string& t) { return Trimmed(actual) == Trimmed(t); });
    case Test::ContainsRegex:
      return std::any_of(patterns_.begin(), patterns_.end(),
                         [&](const std::regex& p) { return std::regex_search(actual, p); });
    default:
      return false;
  }
}

bool CustomSignalCondition::OrderHolds(int order) const {
  switch (test_) {
    case Test::Less:
      return order < 0;
    case Test::LessEqual:
      return order <= 0;
    case Test::Equal:
      return order == 0;
    case Test::NotEqual:
      return order != 0;
    case Test::Greater:
      return order > 0;
    case Test::GreaterEqual:
      return order >= 0;
    default:
      return false;
  }
}

}  // namespace sim
