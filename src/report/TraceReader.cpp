#include "report/TraceReader.h"

#include <fmt/core.h>

#include <fstream>
#include <map>
#include <vector>

#include "platform/BoundedFile.h"
#include "platform/BoundedJson.h"

namespace report {

namespace {

enum class Type { Number, Int, Text, Array };

struct FieldRule {
  const char* key;
  Type type;
  bool required;
};

// The fields each kind of line must or may carry, with their types.
const std::map<std::string, std::vector<FieldRule>, std::less<>>& Rules() {
  static const std::map<std::string, std::vector<FieldRule>, std::less<>> rules = {
      {"trace", {{"v", Type::Int, true}, {"cmd", Type::Text, false}, {"every", Type::Int, false}}},
      {"session", {{"n", Type::Int, true}, {"day", Type::Int, false}}},
      {"scene", {{"t", Type::Number, true}, {"i", Type::Int, true}, {"n", Type::Text, false}}},
      {"st",
       {{"id", Type::Int, true},
        {"c", Type::Text, true},
        {"n", Type::Text, false},
        {"x", Type::Number, true},
        {"z", Type::Number, true},
        {"w", Type::Number, false},
        {"d", Type::Number, false},
        {"r", Type::Number, false},
        {"yaw", Type::Number, false},
        {"on", Type::Int, true}}},
      {"on", {{"t", Type::Number, true}, {"id", Type::Int, true}, {"v", Type::Int, true}}},
      {"ent", {{"id", Type::Int, true}, {"c", Type::Text, true}, {"n", Type::Text, false}}},
      {"f",
       {{"t", Type::Number, true},
        {"g", Type::Number, false},
        {"e", Type::Array, true},
        {"x", Type::Array, false}}},
      {"chapter", {{"t", Type::Number, true}, {"c", Type::Int, true}, {"e", Type::Text, true}}},
      {"panels", {{"t", Type::Number, true}, {"on", Type::Array, true}}},
      {"in",
       {{"t", Type::Number, true},
        {"sx", Type::Number, true},
        {"sy", Type::Number, true},
        {"a", Type::Int, true}}},
      {"press", {{"t", Type::Number, true}, {"b", Type::Array, true}}},
      {"ad",
       {{"t", Type::Number, true},
        {"f", Type::Text, true},
        {"o", Type::Text, true},
        {"p", Type::Text, false},
        {"r", Type::Text, false},
        {"why", Type::Text, false},
        {"net", Type::Text, false},
        {"v", Type::Number, false},
        {"on", Type::Number, false},
        {"off", Type::Number, false},
        {"end", Type::Text, false},
        {"tried", Type::Array, false}}},
      {"sdk",
       {{"t", Type::Number, true},
        {"s", Type::Int, true},
        {"ltv", Type::Number, true},
        {"pause", Type::Int, true},
        {"cov", Type::Int, true}}},
      {"end", {{"t", Type::Number, true}}},
  };
  return rules;
}

bool Is(const nlohmann::json& v, Type type) {
  switch (type) {
    case Type::Number:
      return v.is_number();
    case Type::Int:
      return v.is_number_integer();
    case Type::Text:
      return v.is_string();
    case Type::Array:
      return v.is_array();
  }
  return false;
}

const char* Name(Type type) {
  switch (type) {
    case Type::Number:
      return "a number";
    case Type::Int:
      return "a whole number";
    case Type::Text:
      return "a text";
    case Type::Array:
      return "a list";
  }
  return "?";
}

// The array fields' items: f.e holds [id, x, z, heading]; f.x ids; panels.on, press.b, ad.tried texts.
std::string CheckItems(const std::string& kind, const char* key, const nlohmann::json& list) {
  for (const auto& item : list) {
    if (kind == "f" && std::string_view(key) == "e") {
      if (!item.is_array() || item.size() != 4 || !item[0].is_number_integer() || !item[1].is_number() ||
          !item[2].is_number() || !item[3].is_number())
        return "\"e\" holds [id, x, z, heading] lists of numbers";
    } else if (kind == "f") {
      if (!item.is_number_integer()) return "\"x\" holds ids";
    } else if (!item.is_string()) {
      return fmt::format("\"{}\" holds texts", key);
    }
  }
  return {};
}

// Why `line` is no good trace line ("" when it is); `known` tells whether its kind is one of ours.
std::string Check(const nlohmann::json& line, bool& known) {
  known = false;
  if (!line.is_object()) return "not a JSON object";
  auto k = line.find("k");
  if (k == line.end() || !k->is_string()) return "no \"k\" (the kind of line)";
  const auto& rules = Rules();
  auto rule = rules.find(k->get<std::string>());
  if (rule == rules.end()) return {};
  known = true;
  for (const FieldRule& f : rule->second) {
    auto v = line.find(f.key);
    if (v == line.end()) {
      if (f.required) return fmt::format("a \"{}\" line without \"{}\"", rule->first, f.key);
      continue;
    }
    if (!Is(*v, f.type)) return fmt::format("\"{}\" must be {}", f.key, Name(f.type));
    if (f.type == Type::Array)
      if (std::string why = CheckItems(rule->first, f.key, *v); !why.empty()) return why;
  }
  return {};
}

}  // namespace

nlohmann::json TraceReader::ReadFile(const std::filesystem::path& file) const {
  std::string why;
  const std::optional<std::string> text = platform::ReadUpTo(file, limits_.maxBytes, why);
  if (!text) throw TraceError(fmt::format("cannot read the trace {}: {}", file.string(), why));
  if (text->size() > limits_.maxBytes)
    throw TraceError(fmt::format("the trace {} is more than the {} MB a trace may have", file.string(),
                                 limits_.maxBytes >> 20));
  return ReadText(*text, file.filename().string());
}

nlohmann::json TraceReader::ReadText(std::string_view text, const std::string& name) const {
  if (text.size() > limits_.maxBytes)
    throw TraceError(fmt::format("{} is more than the {} MB a trace may have", name, limits_.maxBytes >> 20));
  nlohmann::json lines = nlohmann::json::array();
  const platform::JsonLimits json{limits_.maxLineBytes, 4};
  std::size_t number = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    if (raw.find_first_not_of(" \t") == std::string_view::npos) continue;
    auto fail = [&](const std::string& why) {
      return TraceError(fmt::format("{} line {}: {}", name, number, why));
    };
    if (number > limits_.maxLines) throw fail(fmt::format("more than {} lines", limits_.maxLines));
    platform::BoundedJson read = platform::ReadBoundedJson(raw, json);
    if (!read.ok()) throw fail(read.error);
    bool known = false;
    if (std::string why = Check(read.value, known); !why.empty()) throw fail(why);
    if (lines.empty() && (read.value["k"] != "trace" || read.value["v"] != 1))
      throw fail("not a Howl trace (the first line must be {\"k\":\"trace\",\"v\":1,...})");
    if (known) lines.push_back(std::move(read.value));
  }
  if (lines.empty()) throw TraceError(fmt::format("{} is empty: no trace in it", name));
  return lines;
}

}  // namespace report
