/*
 * Turns numbers of the figures document into report text. Field and Part pull a value out of the
 * JSON and answer null for what is missing or of the wrong type; Unit and RelativeText write it,
 * and WithInterval turns that null into "n/a". Callers can therefore pass estimates on unchecked,
 * and a missing bound only drops the brackets.
 */
#include "report/FigureText.h"

#include <fmt/core.h>

#include <cmath>

namespace report::figures {

// The shared null outlives each call, so lookups can be nested through absent levels. A found
// field is a reference into `row`, which must not be a temporary.
const Json& Field(const Json& row, const char* key) {
  static const Json kNull;
  return row.is_object() && row.contains(key) ? row.at(key) : kNull;
}

Json Part(const Json& estimate, const char* part, double scale) {
  const Json& v = Field(estimate, part);
  return v.is_number() ? Json(v.get<double>() * scale) : Json(nullptr);
}

std::string Text(const Json& text) {
  return text.is_string() ? text.get<std::string>() : "";
}

// An unknown or missing unit reads as a plain count with two decimals.
Unit Unit::Of(const Json& unit) {
  const std::string name = Text(unit);
  if (name == "dollars") return {Money};
  if (name == "share") return {Share};
  if (name == "seconds") return {Seconds};
  return {Count};
}

namespace {

// Digits enough for a value of this size: four for cents and less, fewer for large values.
int MoneyDigits(double v) {
  const double a = std::fabs(v);
  // 0.037 reads $0.0370, 12.5 reads $12.50 and 1234 reads $1234. Each bound of an interval picks
  // its own digits.
  return a < 1 ? 4 : a < 100 ? 2 : 0;
}

std::string Signed(double value, bool sign, const std::string& body) {
  return (value < 0 ? "-" : sign && value > 0 ? "+" : "") + body;
}

}  // namespace

std::string Unit::Format(double value, bool sign) const {
  const double a = std::fabs(value);
  switch (kind) {
    case Money:
      return Signed(value, sign, fmt::format("${:.{}f}", a, MoneyDigits(value)));
    case Share:
      return Signed(value, sign, fmt::format("{:.1f}%", a * 100));
    case Seconds:
      return Signed(value, sign, fmt::format("{:.1f} s", a));
    case Count:
      break;
  }
  return Signed(value, sign, fmt::format("{:.2f}", a));
}

namespace {

// "V [L, H]" of an estimate times `scale`, each part written by `write`, then `suffix` after V;
// "n/a" when it has no value, V alone without an interval.
template <class Write>
std::string WithInterval(const Json& estimate, double scale, Write write, const std::string& suffix = "") {
  const Json value = Part(estimate, "value", scale), low = Part(estimate, "low", scale),
             high = Part(estimate, "high", scale);
  if (value.is_null()) return "n/a";
  std::string s = write(value.get<double>()) + suffix;
  if (low.is_number() && high.is_number())
    s += " [" + write(low.get<double>()) + ", " + write(high.get<double>()) + "]";
  return s;
}

std::string SignedFixed(double v, int digits) {
  return fmt::format("{}{:.{}f}", v > 0 ? "+" : "", v, digits);
}

}  // namespace

std::string Unit::Estimate(const Json& estimate, bool sign) const {
  return WithInterval(estimate, 1, [&](double v) { return Format(v, sign); });
}

std::string Unit::Difference(const Json& estimate) const {
  if (kind != Share) return Estimate(estimate, true);
  return WithInterval(
      estimate, 100, [](double v) { return SignedFixed(v, 2); }, " pts");
}

std::string RelativeText(const Json& estimate) {
  return WithInterval(
      estimate, 100, [](double v) { return SignedFixed(v, 1); }, "%");
}

std::string Thousands(double value) {
  std::string digits = fmt::format("{:.0f}", std::fabs(value));
  // Works from the right, so an insert does not shift a place still to come: 1234567 gets commas
  // at 4 and then at 1, giving 1,234,567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return (value < 0 ? "-" : "") + digits;
}

// A bound of exactly 0 counts as including 0, and a missing bound gives false.
bool ExcludesZero(const Json& e) {
  const Json low = Part(e, "low"), high = Part(e, "high");
  return low.is_number() && high.is_number() && (low.get<double>() > 0 || high.get<double>() < 0);
}

}  // namespace report::figures
