/*
 * Turns a posted body into an InputMessage or a one-line refusal. Parse reads the JSON under a
 * size bound, refuses unknown fields, then checks the known ones through Axis and Text. The result
 * is all or nothing: one bad field refuses the message, so a caller never applies half of it.
 * Absent fields stay empty.
 */
#include "serve/InputMessage.h"

#include <algorithm>
#include <cmath>

#include "platform/BoundedJson.h"

namespace serve {

namespace {

constexpr std::size_t kMaxId = 200;  // "Panel/Button" names are short

std::optional<float> Axis(const nlohmann::json& in, const char* name) {
  // A missing axis counts as 0, so {"sx":0.5} gives the stick (0.5, 0); an empty result means a
  // bad value.
  if (!in.contains(name)) return 0.0f;
  const nlohmann::json& v = in.at(name);
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < -1 || d > 1) return std::nullopt;
  return static_cast<float>(d);
}

// A text field that must be one of `allowed` (any short text when `allowed` is empty).
bool Text(const nlohmann::json& in, const char* name, std::initializer_list<std::string_view> allowed,
          std::optional<std::string>& out) {
  if (!in.contains(name)) return true;
  const nlohmann::json& v = in.at(name);
  if (!v.is_string() || v.get_ref<const std::string&>().size() > kMaxId) return false;
  const std::string& s = v.get_ref<const std::string&>();
  if (allowed.size() != 0 && std::find(allowed.begin(), allowed.end(), s) == allowed.end()) return false;
  out = s;
  return true;
}

}  // namespace

std::optional<InputMessage> InputMessage::Parse(std::string_view body, std::string* error) {
  auto refuse = [&](std::string why) -> std::optional<InputMessage> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  const platform::BoundedJson read = platform::ReadBoundedJson(body, {kMaxBytes, 2});
  if (!read.ok()) return refuse(read.error);
  const nlohmann::json& in = read.value;
  if (!in.is_object()) return refuse("an input is a JSON object");
  // The name is cut to kMaxId in the refusal, so a long one cannot swell the error text.
  for (const auto& [name, value] : in.items())
    if (name != "sx" && name != "sy" && name != "a" && name != "press" && name != "key" && name != "ad")
      return refuse("unknown field \"" + name.substr(0, kMaxId) + "\"");
  InputMessage m;
  if (in.contains("sx") || in.contains("sy")) {
    const auto x = Axis(in, "sx"), y = Axis(in, "sy");
    if (!x || !y) return refuse("sx and sy are numbers from -1 to 1");
    m.stick = std::pair{*x, *y};
  }
  if (in.contains("a")) {
    const nlohmann::json& a = in.at("a");
    // The type is checked first: true, "1" and 1.0 are refused, and get is not called on a value
    // it would throw for.
    if (!a.is_number_integer() || (a.get<long long>() != 0 && a.get<long long>() != 1))
      return refuse("a is 0 or 1");
    m.attack = a.get<long long>() == 1;
  }
  if (!Text(in, "press", {}, m.press)) return refuse("press is a button's id");
  if (!Text(in, "key", {"Enter", "Escape"}, m.key)) return refuse("key is Enter or Escape");
  if (!Text(in, "ad", {"tap", "close"}, m.ad)) return refuse("ad is tap or close");
  return m;
}

}  // namespace serve
