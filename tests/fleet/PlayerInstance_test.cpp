#include <gtest/gtest.h>

#include "fleet/life/PlayerInstance.h"

namespace {

TEST(PlayerInstance, IdIsAPureFunctionOfTheRunSeedAndThePlayer) {
  EXPECT_EQ(fleet::PlayerRandomizationId(7, 3), fleet::PlayerRandomizationId(7, 3));
  EXPECT_NE(fleet::PlayerRandomizationId(7, 3), fleet::PlayerRandomizationId(7, 4));
  EXPECT_NE(fleet::PlayerRandomizationId(7, 3), fleet::PlayerRandomizationId(8, 3));
  const sim::AppInstance player = fleet::PlayerInstance(7, 3, {"DE", 1, 1, 1}, "0.1.0");
  EXPECT_EQ(player.randomizationId, fleet::PlayerRandomizationId(7, 3));
  EXPECT_EQ(player.country, "DE");
  EXPECT_EQ(player.platform, "android");
  EXPECT_EQ(player.version, "0.1.0");
  EXPECT_EQ(fleet::PlayerInstance(7, 3, {"tier3", 1, 1, 1}, "0.1.0").country, "IN");  // the tier's example
}

}  // namespace
