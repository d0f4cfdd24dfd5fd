#include "tune/LtvThresholds.h"

#include <gtest/gtest.h>

namespace tune {
namespace {

// The share of values at or above a threshold.
double ShareReaching(const std::vector<std::int64_t>& micros, double threshold) {
  int n = 0;
  for (std::int64_t m : micros) n += static_cast<double>(m) / 1e6 >= threshold;
  return static_cast<double>(n) / static_cast<double>(micros.size());
}

TEST(LtvThresholds, EachThresholdIsReachedByTheShareItsNamePromises) {
  std::vector<std::int64_t> micros;
  for (int i = 0; i < 1000; ++i) micros.push_back((i * 7919) % 1000 * 37);  // 0 to 36,963 micro-dollars
  const LtvFit fit = LtvThresholds::FitRevenues(micros);
  EXPECT_EQ(fit.players, 1000);
  for (int t = 0; t < fleet::kThresholds; ++t) {
    EXPECT_DOUBLE_EQ(ShareReaching(micros, fit.thresholds[static_cast<std::size_t>(t)]),
                     fleet::kThresholdPromises[t])
        << fleet::kThresholdNames[t];
    if (t > 0) {
      EXPECT_GT(fit.thresholds[static_cast<std::size_t>(t)], fit.thresholds[static_cast<std::size_t>(t - 1)]);
    }
  }
}

TEST(LtvThresholds, TiedRevenuesStillGiveStrictlyIncreasingThresholds) {
  // Most players earn nothing on their first day, and the rest the same.
  std::vector<std::int64_t> micros(100, 0);
  for (int i = 0; i < 5; ++i) micros[static_cast<std::size_t>(i)] = 2000;
  const LtvFit fit = LtvThresholds::FitRevenues(micros);
  for (int t = 1; t < fleet::kThresholds; ++t) {
    EXPECT_GT(fit.thresholds[static_cast<std::size_t>(t)], fit.thresholds[static_cast<std::size_t>(t - 1)]);
  }
  EXPECT_GT(fit.thresholds[0], 0);
  const nlohmann::ordered_json doc = LtvDocument(fit);
  ASSERT_TRUE(doc.contains("ltvjson"));
  EXPECT_EQ(doc["ltvjson"].size(), 5u);
  EXPECT_TRUE(doc["ltvjson"].contains("AdLTV_OneDay_Top10Percent"));
}

}  // namespace
}  // namespace tune
