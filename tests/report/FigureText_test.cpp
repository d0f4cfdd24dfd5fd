#include "report/FigureText.h"

#include <gtest/gtest.h>

namespace {

using report::figures::Json;
using report::figures::Unit;

Json E(double v, double lo, double hi) {
  return {{"value", v}, {"low", lo}, {"high", hi}, {"n", 100}};
}

TEST(FigureText, MoneyAsMoneySharesAsPercentAndSignsOnDifferences) {
  const struct {
    Unit unit;
    Json estimate;
    bool sign;
    const char* text;
  } cases[] = {
      {{Unit::Money}, E(0.037, 0.0351, 0.0389), false, "$0.0370 [$0.0351, $0.0389]"},
      {{Unit::Money}, E(-0.0043, -0.0063, -0.0023), true, "-$0.0043 [-$0.0063, -$0.0023]"},
      {{Unit::Money}, E(0.0014, -0.0007, 0.0020), true, "+$0.0014 [-$0.0007, +$0.0020]"},
      {{Unit::Money}, E(212.47, 200, 220), false, "$212 [$200, $220]"},
      {{Unit::Share}, E(0.234, 0.2, 0.25), false, "23.4% [20.0%, 25.0%]"},
      {{Unit::Seconds}, E(13, 12, 14), true, "+13.0 s [+12.0 s, +14.0 s]"},
      {{Unit::Count}, E(2.856, 2.7, 3.0), false, "2.86 [2.70, 3.00]"},
      {{Unit::Count}, Json(nullptr), false, "n/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.unit.Estimate(c.estimate, c.sign), c.text);
  // A difference of shares is in points, of the rest signed in their unit; a relative one in percent.
  EXPECT_EQ(Unit{Unit::Share}.Difference(E(0.0025, 0.0003, 0.0047)), "+0.25 pts [+0.03, +0.47]");
  EXPECT_EQ(Unit{Unit::Money}.Difference(E(-0.005, -0.0058, -0.0041)), "-$0.0050 [-$0.0058, -$0.0041]");
  EXPECT_EQ(report::figures::RelativeText(E(-0.054, -0.064, -0.045)), "-5.4% [-6.4, -4.5]");
  EXPECT_EQ(report::figures::Thousands(2000), "2,000");
  EXPECT_EQ(report::figures::Thousands(1234567), "1,234,567");
  EXPECT_EQ(report::figures::Thousands(400), "400");
}

}  // namespace
