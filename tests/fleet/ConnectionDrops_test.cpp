#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "fleet/life/ConnectionDrops.h"
#include "support/TestEngine.h"

namespace {

class ConnectionDropsTest : public testing_support::EngineTest {};

TEST_F(ConnectionDropsTest, TheConnectionGoesForEachStretchAndComesBackAsItWas) {
  auto& app = engine().application();
  app.SetInternetReachability(engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  auto& drops = engine().world().CreateGameObject("Drops").AddComponent<fleet::ConnectionDrops>();
  drops.stretches = {{1.0, 2.0}, {5.0, 1.0}};
  auto at = [&](double seconds) {
    runner().Advance(seconds - engine().time().unscaledTime());
    return app.internetReachability();
  };
  EXPECT_EQ(at(0.5), engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(at(1.5), engine::NetworkReachability::NotReachable);
  EXPECT_EQ(at(3.5), engine::NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_EQ(at(5.5), engine::NetworkReachability::NotReachable);
  EXPECT_EQ(at(6.5), engine::NetworkReachability::ReachableViaCarrierDataNetwork);
}

// The phone's connection does not wait for the game: under a full-screen ad the drops come and go on
// time, overlapping ones as one.
TEST_F(ConnectionDropsTest, UnderAnAdTheStretchesKeepTheirTimes) {
  auto& app = engine().application();
  auto& drops = engine().world().CreateGameObject("Drops").AddComponent<fleet::ConnectionDrops>();
  drops.stretches = {{1.0, 2.0}, {2.0, 3.0}};
  runner().Frame();
  app.Cover();
  auto at = [&](double seconds) {
    runner().Advance(seconds - engine().time().unscaledTime());
    return app.internetReachability();
  };
  EXPECT_EQ(at(1.5), engine::NetworkReachability::NotReachable);
  EXPECT_EQ(at(3.5), engine::NetworkReachability::NotReachable);  // the second stretch goes on
  EXPECT_EQ(at(5.5), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_TRUE(app.covered());
}

}  // namespace
