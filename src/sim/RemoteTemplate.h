#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/AppInstance.h"
#include "sim/ConditionExpression.h"

namespace sim {

// A remote configuration template in the JSON shape of the configuration service's REST API and
// console export: parameters (also inside parameter groups) with a default value and values by
// condition, and the ordered list of conditions. The service resolves it for each app instance.
class RemoteTemplate {
 public:
  // A parameter's value: a text, the app's own default, a value the service itself resolves (a
  // rollout, personalization or experiment value: `text` names its kind), or none of them.
  struct Value {
    enum class Kind { Text, InAppDefault, ServiceResolved, None } kind = Kind::None;
    std::string text;
  };
  struct Parameter {
    std::optional<Value> defaultValue;
    std::map<std::string, Value> conditionalValues;  // by condition name
    std::string valueType, description, group;
  };
  struct Condition {
    std::string name, tagColor;
    ConditionExpression expression;
    std::string text;  // the expression as written; empty for the structured form
  };

  // What an instance fetches for one key, and why. `Service`: the chosen value is one the service
  // resolves itself (`value` names its kind); the instance fetches nothing for the key.
  struct Fetched {
    enum class Source { Condition, Default, InAppDefault, Service, Absent };
    std::string key;
    Source source = Source::Absent;
    std::string value;      // for Condition and Default; the value's kind for Service
    std::string condition;  // the name of the condition that decided; empty when none did
  };

  [[nodiscard]] const std::map<std::string, Parameter>& parameters() const { return parameters_; }
  [[nodiscard]] const std::vector<Condition>& conditions() const { return conditions_; }
  [[nodiscard]] const std::string& version() const { return version_; }  // versionNumber, "" when none
  [[nodiscard]] const std::string& etag() const { return etag_; }
  // What the reading found that Howl cannot resolve as the service would, one line per kind.
  [[nodiscard]] const std::vector<std::string>& warnings() const { return warnings_; }

  // Each condition in order, true or false for the instance.
  [[nodiscard]] std::vector<bool> ConditionsFor(const AppInstance& instance) const;
  // Every parameter, in key order: among its values by condition whose condition is true, the one
  // whose condition comes first in the list; else its default; else absent. A value that asks for
  // the app's default gives the app's default even when it also holds a text.
  [[nodiscard]] std::vector<Fetched> Resolve(const AppInstance& instance) const;
  // The key-to-value map the instance fetches (app defaults and absent keys left out).
  [[nodiscard]] std::map<std::string, std::string> FetchedValues(const AppInstance& instance) const;

  [[nodiscard]] static const char* NameOf(Fetched::Source source);

 private:
  friend class RemoteTemplateReader;
  std::map<std::string, Parameter> parameters_;
  std::vector<Condition> conditions_;
  std::string version_, etag_;
  std::vector<std::string> warnings_;
};

struct RemoteTemplateReading {
  std::optional<RemoteTemplate> result;
  std::string error;  // one line: where and why, when `result` is empty
};

// The largest template text read, and the deepest nesting of its JSON.
inline constexpr std::size_t kMaxTemplateBytes = 4 * 1024 * 1024;
// The largest remote file read: a template, or key-to-value values (never larger than a template).
inline constexpr std::size_t kMaxRemoteBytes = kMaxTemplateBytes;
inline constexpr int kMaxTemplateDepth = 64;

// Whether a JSON text is a template rather than a plain key-to-value document: an object with a
// "parameters" or "parameterGroups" object or a "conditions" list.
[[nodiscard]] bool LooksLikeRemoteTemplate(std::string_view text);

// Reads a template; unknown fields are ignored. Never throws.
[[nodiscard]] RemoteTemplateReading ReadRemoteTemplate(std::string_view text);

}  // namespace sim
