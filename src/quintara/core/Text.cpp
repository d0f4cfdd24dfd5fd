#include "quintara/core/Text.h"

#include <charconv>
#include <vector>

namespace quintara {

std::string Bool(bool v) {
  return v ? "True" : "False";
}

namespace {
template <class T>
std::string Shortest(T v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}
}  // namespace

std::string Num(double v) {
  return Shortest(v);
}
std::string Num(float v) {
  return Shortest(v);
}

std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::vector<std::string_view> a(args);
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '0' &&
        pattern[i + 1] <= '9' && static_cast<std::size_t>(pattern[i + 1] - '0') < a.size()) {
      out += a[static_cast<std::size_t>(pattern[i + 1] - '0')];
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace quintara
