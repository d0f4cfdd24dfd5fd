#include "platform/Firebase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

namespace platform {

const char* ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  return "UnavailableOther";
}

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

template <class T>
T Parse(const std::string& text, const char* kind) {
  std::string_view s = Trimmed(text);
  if (s.empty()) return T{};  // the service's static value
  T out{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc() || end != s.data() + s.size())
    throw std::invalid_argument("'" + text + "' is not a valid " + kind);
  return out;
}

}  // namespace

std::int64_t ConfigValue::LongValue() const {
  return Parse<std::int64_t>(text_, "long");
}

double ConfigValue::DoubleValue() const {
  return Parse<double>(text_, "double");
}

bool ConfigValue::BooleanValue() const {
  std::string s(Trimmed(text_));
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (s.empty() || s == "false" || s == "0" || s == "no" || s == "off") return false;
  if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
  throw std::invalid_argument("'" + text_ + "' is not a valid boolean");
}

}  // namespace platform
