#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace report::figures {

using Json = nlohmann::ordered_json;

// A field of an object, or null.
[[nodiscard]] const Json& Field(const Json& row, const char* key);
// An estimate's part ("value", "low", "high") times `scale`, or null.
[[nodiscard]] Json Part(const Json& estimate, const char* part, double scale = 1);
// A text field, or "" when absent.
[[nodiscard]] std::string Text(const Json& text);

// How a figure reads, by the unit the figures document gives it ("dollars", "share", "seconds",
// "count"): money as money, shares as percent, differences of shares in points.
struct Unit {
  enum Kind { Money, Share, Seconds, Count } kind = Count;
  [[nodiscard]] static Unit Of(const Json& unit);
  // "$0.0370", "23.4%", "56.5 s", "2.86"; with `sign`, "+" before a positive value.
  [[nodiscard]] std::string Format(double value, bool sign = false) const;
  // The value of an estimate with its interval: "$0.0370 [$0.0351, $0.0389]"; "n/a" when absent.
  [[nodiscard]] std::string Estimate(const Json& estimate, bool sign = false) const;
  // A difference: shares in points ("+0.25 pts [+0.03, +0.47]"), the rest signed in their unit.
  [[nodiscard]] std::string Difference(const Json& estimate) const;
};

// "+5.4% [+4.5, +6.4]" of a relative difference given as a fraction; "n/a" when absent.
[[nodiscard]] std::string RelativeText(const Json& estimate);
// "2,000".
[[nodiscard]] std::string Thousands(double value);
// Whether an estimate's interval lies wholly on one side of 0.
[[nodiscard]] bool ExcludesZero(const Json& estimate);

}  // namespace report::figures
