// libFuzzer target of the remote configuration template reader and its condition expressions: any
// text, read as a template and as one condition, must yield a result or a reason, never a crash, a
// hang or undefined behaviour; a template read resolves for an instance.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

#include "sim/ConditionParser.h"
#include "sim/RemoteTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  sim::AppInstance instance;
  instance.randomizationId = "fuzz-install";
  instance.version = "1.2.3";
  instance.signals = {{"chapter", "7"}, {"build", "1.9"}, {"tier", "tier1"}, {"k", "five"}};

  sim::ConditionExpression expression;
  sim::ConditionProblem problem;
  if (sim::ParseConditionExpression(text, expression, problem))
    (void)expression.Holds(instance);
  else if (problem.where.empty() || problem.message.empty())
    __builtin_trap();  // a refusal always says where and why

  (void)sim::LooksLikeRemoteTemplate(text);
  sim::RemoteTemplateReading reading = sim::ReadRemoteTemplate(text);
  if (!reading.result) {
    if (reading.error.empty()) __builtin_trap();
    return 0;
  }
  std::set<std::string> names;
  for (const auto& c : reading.result->conditions()) names.insert(c.name);
  const auto fetched = reading.result->Resolve(instance);
  if (fetched.size() != reading.result->parameters().size()) __builtin_trap();
  for (const auto& f : fetched) {
    const bool decided = f.source == sim::RemoteTemplate::Fetched::Source::Condition;
    if (decided && !names.count(f.condition)) __builtin_trap();  // only a named condition decides
  }
  return 0;
}
