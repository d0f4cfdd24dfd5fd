#include "sim/ConditionExpression.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "sim/CustomSignalCondition.h"

namespace sim {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// "en_US" and "en-us" are the same language tag; a tag without a region ("en") takes in every region.
bool LanguageMatches(const std::string& instance, const std::string& wanted) {
  auto normal = [](std::string tag) {
    std::replace(tag.begin(), tag.end(), '_', '-');
    return Lower(std::move(tag));
  };
  const std::string have = normal(instance), want = normal(wanted);
  if (have == want) return true;
  return want.find('-') == std::string::npos && have.rfind(want + "-", 0) == 0;
}

bool VersionHolds(ConditionExpression::Compare compare, const std::string& version,
                  const std::string& value) {
  using C = ConditionExpression::Compare;
  switch (compare) {
    case C::Equal:
      return CompareVersions(version, value) == 0;
    case C::NotEqual:
      return CompareVersions(version, value) != 0;
    case C::Less:
      return CompareVersions(version, value) < 0;
    case C::LessOrEqual:
      return CompareVersions(version, value) <= 0;
    case C::Greater:
      return CompareVersions(version, value) > 0;
    case C::GreaterOrEqual:
      return CompareVersions(version, value) >= 0;
    case C::ExactlyMatches:
      return version == value;
    case C::Contains:
      return version.find(value) != std::string::npos;
    case C::NotContains:
      return version.find(value) == std::string::npos;
  }
  return false;
}

bool PercentHolds(const ConditionExpression& c, const AppInstance& instance) {
  const std::uint32_t at = instance.MicroPercentile(c.seed);
  switch (c.percent) {
    case ConditionExpression::PercentOperator::LessOrEqual:
      return at <= c.upper;
    case ConditionExpression::PercentOperator::GreaterThan:
      return at > c.upper;
    case ConditionExpression::PercentOperator::Between:
      return at > c.lower && at <= c.upper;
  }
  return false;
}

bool AnyValue(const std::vector<std::string>& values, auto&& matches) {
  return std::any_of(values.begin(), values.end(), matches);
}

}  // namespace

bool ConditionExpression::Holds(const AppInstance& instance) const {
  switch (kind) {
    case Kind::True:
      return true;
    case Kind::False:
      return false;
    case Kind::And:
      return std::all_of(operands.begin(), operands.end(), [&](const auto& c) { return c.Holds(instance); });
    case Kind::Or:
      return std::any_of(operands.begin(), operands.end(), [&](const auto& c) { return c.Holds(instance); });
    case Kind::Not:
      return !operands.front().Holds(instance);
    case Kind::Percent:
      return PercentHolds(*this, instance);
    case Kind::Os: {
      const bool same = Lower(instance.platform) == Lower(values.front());
      return compare == Compare::NotEqual ? !same : same;
    }
    case Kind::AppId: {
      const bool same = instance.IsApp(values.front());
      return compare == Compare::NotEqual ? !same : same;
    }
    case Kind::Country:
      return AnyValue(values, [&](const std::string& v) { return Lower(v) == Lower(instance.country); });
    case Kind::Language:
      return AnyValue(values, [&](const std::string& v) { return LanguageMatches(instance.language, v); });
    case Kind::Version:
      // A negative comparison holds when no value is matched; the others when any value is.
      if (compare == Compare::NotEqual || compare == Compare::NotContains)
        return std::all_of(values.begin(), values.end(),
                           [&](const std::string& v) { return VersionHolds(compare, instance.version, v); });
      return AnyValue(values,
                      [&](const std::string& v) { return VersionHolds(compare, instance.version, v); });
    case Kind::CustomSignal:
      return signal && signal->Holds(instance.signals);
  }
  return false;
}

std::string Describe(const ConditionExpression& c) {
  using Kind = ConditionExpression::Kind;
  switch (c.kind) {
    case Kind::True:
      return "true";
    case Kind::False:
      return "false";
    case Kind::And:
    case Kind::Or: {
      std::string joined;
      for (const auto& operand : c.operands)
        joined += (joined.empty() ? "" : c.kind == Kind::And ? " && " : " || ") + Describe(operand);
      return c.operands.size() == 1 ? joined : "(" + joined + ")";
    }
    case Kind::CustomSignal:
      return c.signal ? c.signal->key() + " " + std::string(c.signal->operatorName()) + " " +
                            nlohmann::json(c.signal->targets()).dump()
                      : "customSignal";
    case Kind::Percent:
      return "percent" + (c.seed.empty() ? std::string() : "('" + c.seed + "')");
    default:
      return "(structured condition)";
  }
}

int CompareVersions(const std::string& a, const std::string& b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    const std::size_t ei = std::min(a.find('.', i), a.size()), ej = std::min(b.find('.', j), b.size());
    const std::string_view pa = i < a.size() ? std::string_view(a).substr(i, ei - i) : "0";
    const std::string_view pb = j < b.size() ? std::string_view(b).substr(j, ej - j) : "0";
    std::uint64_t na = 0, nb = 0;
    const auto ra = std::from_chars(pa.data(), pa.data() + pa.size(), na);
    const auto rb = std::from_chars(pb.data(), pb.data() + pb.size(), nb);
    const bool numbers = ra.ec == std::errc() && ra.ptr == pa.data() + pa.size() && rb.ec == std::errc() &&
                         rb.ptr == pb.data() + pb.size();
    if (numbers && na != nb) return na < nb ? -1 : 1;
    if (!numbers && pa != pb) return pa < pb ? -1 : 1;
    i = ei + 1;
    j = ej + 1;
  }
  return 0;
}

namespace {

bool Refuse(ConditionProblem& problem, std::string where, std::string message) {
  problem = {std::move(where), std::move(message)};
  return false;
}

// A micro-percent bound: an integer from 0 to 100,000,000; absent counts as 0.
bool ReadMicroPercent(const nlohmann::json& holder, const char* key, const std::string& path,
                      std::uint32_t& out, ConditionProblem& problem) {
  auto it = holder.find(key);
  if (it == holder.end()) return out = 0, true;
  if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > kMicroPercentScale)
    return Refuse(problem, path + "." + key, "not a whole number of micro-percent from 0 to 100000000");
  out = static_cast<std::uint32_t>(it->get<std::int64_t>());
  return true;
}

bool ReadPercent(const nlohmann::json& p, const std::string& path, ConditionExpression& out,
                 ConditionProblem& problem) {
  out.kind = ConditionExpression::Kind::Percent;
  if (!p.is_object()) return Refuse(problem, path, "not an object");
  if (auto seed = p.find("seed"); seed != p.end()) {
    if (!seed->is_string()) return Refuse(problem, path + ".seed", "not a text");
    out.seed = seed->get<std::string>();
  }
  auto op = p.find("percentOperator");
  const std::string name = op != p.end() && op->is_string() ? op->get<std::string>() : "";
  if (name == "LESS_OR_EQUAL" || name == "GREATER_THAN") {
    out.percent = name == "LESS_OR_EQUAL" ? ConditionExpression::PercentOperator::LessOrEqual
                                          : ConditionExpression::PercentOperator::GreaterThan;
    return ReadMicroPercent(p, "microPercent", path, out.upper, problem);
  }
  if (name == "BETWEEN") {
    out.percent = ConditionExpression::PercentOperator::Between;
    auto range = p.find("microPercentRange");
    if (range == p.end() || !range->is_object())
      return Refuse(problem, path + ".microPercentRange", "BETWEEN needs a microPercentRange object");
    const std::string at = path + ".microPercentRange";
    return ReadMicroPercent(*range, "microPercentLowerBound", at, out.lower, problem) &&
           ReadMicroPercent(*range, "microPercentUpperBound", at, out.upper, problem);
  }
  return Refuse(problem, path + ".percentOperator",
                "\"" + name + "\" is not LESS_OR_EQUAL, GREATER_THAN or BETWEEN");
}

bool ReadList(const nlohmann::json& list, const std::string& path, ConditionExpression& out,
              ConditionProblem& problem) {
  auto conditions = list.is_object() ? list.find("conditions") : list.end();
  if (!list.is_object() || conditions == list.end() || !conditions->is_array())
    return Refuse(problem, path, "needs a \"conditions\" list");
  std::size_t i = 0;
  for (const auto& c : *conditions) {
    ConditionExpression operand;
    if (!ReadServerCondition(c, path + ".conditions[" + std::to_string(i++) + "]", operand, problem))
      return false;
    out.operands.push_back(std::move(operand));
  }
  return true;
}

}  // namespace

bool ReadServerCondition(const nlohmann::json& node, const std::string& path, ConditionExpression& out,
                         ConditionProblem& problem) {
  using Kind = ConditionExpression::Kind;
  if (!node.is_object() || node.size() != 1)
    return Refuse(problem, path,
                  "a condition is an object with one of orCondition, andCondition, percent, "
                  "customSignal, true, false");
  const std::string& name = node.begin().key();
  const nlohmann::json& body = node.begin().value();
  if (name == "orCondition" || name == "andCondition") {
    out.kind = name == "orCondition" ? Kind::Or : Kind::And;
    return ReadList(body, path + "." + name, out, problem);
  }
  if (name == "percent") return ReadPercent(body, path + ".percent", out, problem);
  if (name == "customSignal") {
    out.kind = Kind::CustomSignal;
    return CustomSignalCondition::Read(body, path + ".customSignal", out.signal, problem);
  }
  if (name == "true" || name == "false") {
    out.kind = name == "true" ? Kind::True : Kind::False;
    return true;
  }
  return Refuse(problem, path + "." + name, "this kind of condition is not supported");
}

}  // namespace sim
