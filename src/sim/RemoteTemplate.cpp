#include "sim/RemoteTemplate.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/BoundedJson.h"
#include "sim/ConditionParser.h"

namespace sim {

namespace {

using Json = nlohmann::json;

// The template's JSON within the size and nesting limits, or why not.
std::optional<Json> ParseBounded(std::string_view text, std::string& error) {
  platform::BoundedJson read =
      platform::ReadBoundedJson(text, {kMaxTemplateBytes, static_cast<std::size_t>(kMaxTemplateDepth)});
  if (!read.ok()) {
    error = read.error;
    return std::nullopt;
  }
  return std::move(read.value);
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

// Reads the parts of a template one by one; the first fault stops the reading with its place.
class RemoteTemplateReader {
 public:
  bool Read(const Json& doc) {
    if (!doc.is_object()) return Fail("", "a template is a JSON object");
    if (!Conditions(doc) || !Parameters(doc, "parameters", "") || !Groups(doc)) return false;
    if (auto v = doc.find("version"); v != doc.end() && v->is_object())
      if (auto n = v->find("versionNumber"); n != v->end())
        out.version_ = n->is_string() ? n->get<std::string>() : n->dump();
    if (auto e = doc.find("etag"); e != doc.end() && e->is_string()) out.etag_ = e->get<std::string>();
    return true;
  }

  RemoteTemplate out;
  std::string error;

 private:
  bool Fail(const std::string& where, const std::string& why) {
    error = where.empty() ? why : where + ": " + why;
    return false;
  }

  // A member that must be of one JSON type when present; `found` is null when absent.
  bool Member(const Json& holder, const char* key, Json::value_t type, const std::string& where,
              const Json*& found) {
    found = nullptr;
    auto it = holder.find(key);
    if (it == holder.end() || it->is_null()) return true;
    const bool fits = it->type() == type;
    if (!fits)
      return Fail(where + key, type == Json::value_t::object  ? "not an object"
                               : type == Json::value_t::array ? "not a list"
                                                              : "not a text");
    found = &*it;
    return true;
  }

  bool Conditions(const Json& doc) {
    const Json* list = nullptr;
    if (!Member(doc, "conditions", Json::value_t::array, "", list) || !list) return error.empty();
    for (std::size_t i = 0; i < list->size(); ++i)
      if (!OneCondition((*list)[i], "conditions[" + std::to_string(i) + "]")) return false;
    return true;
  }

  bool OneCondition(const Json& c, const std::string& where) {
    if (!c.is_object()) return Fail(where, "not an object");
    const Json *name = nullptr, *expression = nullptr, *structured = nullptr, *color = nullptr;
    if (!Member(c, "name", Json::value_t::string, where + ".", name) ||
        !Member(c, "expression", Json::value_t::string, where + ".", expression) ||
        !Member(c, "condition", Json::value_t::object, where + ".", structured) ||
        !Member(c, "tagColor", Json::value_t::string, where + ".", color))
      return false;
    if (!name || name->get<std::string>().empty()) return Fail(where, "a condition needs a name");
    RemoteTemplate::Condition condition{name->get<std::string>(),
                                        color ? color->get<std::string>() : "",
                                        {},
                                        expression ? expression->get<std::string>() : ""};
    const std::string named = "condition " + Quoted(condition.name);
    if (!names_.insert(condition.name).second) return Fail(named, "named twice");
    ConditionProblem problem;
    if (expression) {
      if (!ParseConditionExpression(expression->get<std::string>(), condition.expression, problem))
        return Fail(named, "the expression stops at " + problem.where + ": " + problem.message);
    } else if (structured) {
      if (!ReadServerCondition(*structured, "condition", condition.expression, problem))
        return Fail(named, problem.where + ": " + problem.message);
    } else {
      return Fail(named, "needs an expression or a condition");
    }
    out.conditions_.push_back(std::move(condition));
    return true;
  }

  // A value object: {"useInAppDefault": true} (whatever else it holds), {"value": text}, or one the
  // service resolves itself ({"rolloutValue": ...}, {"personalizationValue": ...},
  // {"experimentValue": ...}); anything else holds no value.
  bool OneValue(const Json& v, const std::string& where, RemoteTemplate::Value& value) {
    if (!v.is_object()) return Fail(where, "not an object");
    const Json* text = nullptr;
    if (!Member(v, "value", Json::value_t::string, where + ".", text)) return false;
    if (auto d = v.find("useInAppDefault"); d != v.end() && d->is_boolean() && d->get<bool>()) {
      value = {RemoteTemplate::Value::Kind::InAppDefault, ""};
    } else if (text) {
      value = {RemoteTemplate::Value::Kind::Text, text->get<std::string>()};
    } else {
      for (const char* kind : {"rolloutValue", "personalizationValue", "experimentValue"})
        if (v.contains(kind)) {
          value = {RemoteTemplate::Value::Kind::ServiceResolved, kind};
          NoteServiceResolved(kind, where);
          break;
        }
    }
    return true;
  }

  // One warning for each kind of value the service resolves, naming its first place.
  void NoteServiceResolved(const std::string& kind, const std::string& where) {
    if (!serviceKinds_.insert(kind).second) return;
    out.warnings_.push_back(where + " holds a " + kind +
                            ", which the configuration service resolves itself; an instance it is chosen "
                            "for fetches nothing for the parameter here");
  }

  bool OneParameter(const std::string& key, const Json& p, const std::string& where,
                    const std::string& group) {
    if (!p.is_object()) return Fail(where, "not an object");
    if (out.parameters_.count(key)) return Fail(where, "the key " + Quoted(key) + " is defined twice");
    RemoteTemplate::Parameter parameter;
    parameter.group = group;
    const Json *defaultValue = nullptr, *conditional = nullptr, *type = nullptr, *description = nullptr;
    if (!Member(p, "defaultValue", Json::value_t::object, where + ".", defaultValue) ||
        !Member(p, "conditionalValues", Json::value_t::object, where + ".", conditional) ||
        !Member(p, "valueType", Json::value_t::string, where + ".", type) ||
        !Member(p, "description", Json::value_t::string, where + ".", description))
      return false;
    if (defaultValue) {
      parameter.defaultValue = RemoteTemplate::Value{};
      if (!OneValue(*defaultValue, where + ".defaultValue", *parameter.defaultValue)) return false;
    }
    if (conditional)
      for (const auto& [name, v] : conditional->items()) {
        const std::string at = where + ".conditionalValues." + name;
        if (!names_.count(name)) return Fail(at, "no condition is named " + Quoted(name));
        if (!OneValue(v, at, parameter.conditionalValues[name])) return false;
      }
    if (type) parameter.valueType = type->get<std::string>();
    if (description) parameter.description = description->get<std::string>();
    out.parameters_.emplace(key, std::move(parameter));
    return true;
  }

  bool Parameters(const Json& holder, const char* member, const std::string& prefix,
                  const std::string& group = "") {
    const Json* parameters = nullptr;
    if (!Member(holder, member, Json::value_t::object, prefix, parameters)) return false;
    if (!parameters) return true;
    for (const auto& [key, p] : parameters->items())
      if (!OneParameter(key, p, prefix + member + "." + key, group)) return false;
    return true;
  }

  bool Groups(const Json& doc) {
    const Json* groups = nullptr;
    if (!Member(doc, "parameterGroups", Json::value_t::object, "", groups)) return false;
    if (!groups) return true;
    for (const auto& [name, g] : groups->items()) {
      const std::string where = "parameterGroups." + name;
      if (!g.is_object()) return Fail(where, "not an object");
      if (!Parameters(g, "parameters", where + ".", name)) return false;
    }
    return true;
  }

  std::set<std::string> names_, serviceKinds_;
};

std::vector<bool> RemoteTemplate::ConditionsFor(const AppInstance& instance) const {
  std::vector<bool> holds;
  holds.reserve(conditions_.size());
  for (const Condition& c : conditions_) holds.push_back(c.expression.Holds(instance));
  return holds;
}

std::vector<RemoteTemplate::Fetched> RemoteTemplate::Resolve(const AppInstance& instance) const {
  const std::vector<bool> holds = ConditionsFor(instance);
  std::vector<Fetched> fetched;
  for (const auto& [key, p] : parameters_) {
    Fetched f{key, Fetched::Source::Absent, "", ""};
    const Value* chosen = nullptr;
    for (std::size_t i = 0; i < conditions_.size() && !chosen; ++i) {
      auto it = p.conditionalValues.find(conditions_[i].name);
      if (holds[i] && it != p.conditionalValues.end() && it->second.kind != Value::Kind::None) {
        chosen = &it->second;
        f.condition = conditions_[i].name;
      }
    }
    if (!chosen && p.defaultValue) chosen = &*p.defaultValue;
    if (chosen && chosen->kind == Value::Kind::Text) {
      f.source = f.condition.empty() ? Fetched::Source::Default : Fetched::Source::Condition;
      f.value = chosen->text;
    } else if (chosen && chosen->kind == Value::Kind::InAppDefault) {
      f.source = Fetched::Source::InAppDefault;
    } else if (chosen && chosen->kind == Value::Kind::ServiceResolved) {
      f.source = Fetched::Source::Service;
      f.value = chosen->text;
    }
    fetched.push_back(std::move(f));
  }
  return fetched;
}

std::map<std::string, std::string> RemoteTemplate::FetchedValues(const AppInstance& instance) const {
  std::map<std::string, std::string> values;
  for (Fetched& f : Resolve(instance))
    if (f.source == Fetched::Source::Condition || f.source == Fetched::Source::Default)
      values.emplace(std::move(f.key), std::move(f.value));
  return values;
}

const char* RemoteTemplate::NameOf(Fetched::Source source) {
  switch (source) {
    case Fetched::Source::Condition:
      return "condition";
    case Fetched::Source::Default:
      return "default";
    case Fetched::Source::InAppDefault:
      return "app default";
    case Fetched::Source::Service:
      return "service";
    case Fetched::Source::Absent:
      return "absent";
  }
  return "";
}

bool LooksLikeRemoteTemplate(std::string_view text) {
  std::string error;
  const std::optional<Json> doc = ParseBounded(text, error);
  if (!doc) return false;  // the remote values reader says why it cannot be read
  if (!doc->is_object()) return false;
  auto is = [&](const char* key, bool (Json::*type)() const noexcept) {
    auto it = doc->find(key);
    return it != doc->end() && ((*it).*type)();
  };
  return is("parameters", &Json::is_object) || is("parameterGroups", &Json::is_object) ||
         is("conditions", &Json::is_array);
}

RemoteTemplateReading ReadRemoteTemplate(std::string_view text) {
  RemoteTemplateReading reading;
  std::optional<Json> doc = ParseBounded(text, reading.error);
  if (!doc) return reading;
  RemoteTemplateReader reader;
  if (reader.Read(*doc))
    reading.result = std::move(reader.out);
  else
    reading.error = std::move(reader.error);
  return reading;
}

}  // namespace sim
