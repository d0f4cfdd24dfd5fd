#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Light.h"
#include "engine/ParticleSystem.h"
#include "game/GameTest.h"
#include "game/cosmetics/ShadowHandler.h"
#include "game/cosmetics/SkyBoxChanger.h"

using game_testing::GameTest;

namespace {

class CosmeticHelpers : public GameTest {};

TEST_F(CosmeticHelpers, ShadowsAndSnowNeedSixThousandMegabytes) {
  struct Case {
    int memoryMB;
    bool snowPlaying;  // before the scene starts
    engine::ShadowQuality shadows;
    bool snowAfter;
    int playCount;
  };
  const Case cases[] = {{5999, true, engine::ShadowQuality::Disable, false, 1},
                        {5999, false, engine::ShadowQuality::Disable, false, 0},
                        {6000, false, engine::ShadowQuality::All, true, 1},
                        {6000, true, engine::ShadowQuality::All, true, 1},  // not started twice
                        {12000, false, engine::ShadowQuality::All, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.memoryMB << " MB, snow playing " << c.snowPlaying);
    engine().device().SetSystemMemorySize(c.memoryMB);
    auto& handler = Make("ShadowHandler").AddComponent<game::ShadowHandler>();
    auto& light = Make("Sun").AddComponent<engine::Light>();
    light.SetShadows(engine::ShadowQuality::HardOnly);
    auto& snow = Make("Snow").AddComponent<engine::ParticleSystem>();
    if (c.snowPlaying) snow.Play();
    handler.DirectionalLight = &light;
    handler.SnowParticles = &snow;
    runner().Frame();
    EXPECT_EQ(light.shadows(), c.shadows);
    EXPECT_EQ(snow.isPlaying(), c.snowAfter);
    EXPECT_EQ(snow.playCount(), c.playCount);
  }
}

TEST_F(CosmeticHelpers, TheSkyChangesAndTheLightDims) {
  auto sky = std::make_shared<engine::Material>("NightSky");
  auto& changer = Make("SkyBoxChanger").AddComponent<game::SkyBoxChanger>();
  auto& light = Make("Sun").AddComponent<engine::Light>();
  light.SetIntensity(2);
  changer.NewSkybox = sky;
  changer.Mylight = &light;
  runner().Frame();
  EXPECT_EQ(engine().renderSettings().skybox(), sky);
  EXPECT_NEAR(light.intensity(), 0.91f, 1e-6f);
}

// A scene that sets neither part of a helper loses nothing else.
TEST_F(CosmeticHelpers, UnsetPartsAreSkipped) {
  engine().device().SetSystemMemorySize(8000);
  Make("ShadowHandler").AddComponent<game::ShadowHandler>();
  Make("SkyBoxChanger").AddComponent<game::SkyBoxChanger>();
  runner().Frame();
  EXPECT_EQ(engine().renderSettings().skybox(), nullptr);
  EXPECT_TRUE(log().lines().empty());
}

}  // namespace
