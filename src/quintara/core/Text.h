#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace quintara {

// How the SDK's messages print values: truth values as "True"/"False", numbers in their
// shortest exact decimal form.
[[nodiscard]] std::string Bool(bool v);
[[nodiscard]] std::string Num(double v);
[[nodiscard]] std::string Num(float v);
[[nodiscard]] inline std::string Num(int v) {
  return std::to_string(v);
}
[[nodiscard]] inline std::string Num(long long v) {
  return std::to_string(v);
}
[[nodiscard]] inline std::string Num(long v) {
  return std::to_string(v);
}

// Replaces "{0}", "{1}", ... in `pattern` with the arguments.
[[nodiscard]] std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace quintara
