#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Slider.h"
#include "game/combat/EnableEnemy.h"
#include "game/combat/EnemyHealth.h"
#include "game/combat/HealthBarRoatation.h"
#include "game/combat/HealthWithAD.h"
#include "game/combat/OxygenMeter.h"
#include "game/combat/WolfEnemy.h"
#include "game/combat/WolfTestKit.h"

using game_testing::WolfTest;

namespace {

class Enemies : public WolfTest {};

TEST_F(Enemies, AChaseStartsOnceAndRunsAtTheWolfAtOneUnitASecondForGood) {
  auto& wolf = Make("wolf");
  wolf.transform().SetPosition({0, 0, 3});
  auto& enemy = Make("enemy").AddComponent<game::WolfEnemy>();
  enemy.EnemyAnimator = &enemy.gameObject().AddComponent<engine::Animator>();
  enemy.PlayerTransform = &wolf.transform();
  enemy.transform().SetEulerAngles({0, 90, 0});  // facing away along x
  runner().Advance(1);
  EXPECT_FALSE(enemy.EnemyAnimator->GetBool("IsRun"));
  EXPECT_EQ(enemy.transform().position(), engine::Vector3::zero());

  enemy.FollowPlayer();
  enemy.FollowPlayer();
  EXPECT_TRUE(enemy.IsRunning);
  EXPECT_TRUE(enemy.EnemyAnimator->GetBool("IsRun"));
  runner().Frame();
  EXPECT_NEAR(engine::Vector3::Dot(enemy.transform().forward(), engine::Vector3::forward()), 1,
              1e-4);  // at once
  runner().Advance(2);
  EXPECT_NEAR(enemy.transform().position().z, 2.02, 1e-3);  // 101 frames of 0.02 s at 1 unit/s
  EXPECT_FALSE(log().Contains("Enemy reached the target"));

  runner().Advance(1);
  EXPECT_TRUE(log().Contains("Enemy reached the target"));
  wolf.transform().SetPosition({0, 0, 10});
  runner().Advance(1);
  EXPECT_TRUE(enemy.IsRunning);  // the chase goes on
  EXPECT_GT(enemy.transform().position().z, 3.4f);
}

TEST_F(Enemies, FiveBitesASecondApartEmptyAnEnemyAndBitesInTheCooldownDoNothing) {
  auto& health = Make("enemy").AddComponent<game::EnemyHealth>();
  health.healthSlider = &Make("bar").AddComponent<engine::Slider>();
  runner().Frame();
  EXPECT_EQ(health.healthSlider->maxValue(), 100.0f);
  EXPECT_EQ(health.healthSlider->value(), 100.0f);

  for (int bite = 1; bite <= 5; ++bite) {
    health.GotHit();
    for (int step = 0; step < 49; ++step) {  // the jaw's relay keeps calling inside the second
      runner().Frame();
      health.GotHit();
    }
    EXPECT_EQ(health.health, 100 - 20 * bite);
    EXPECT_EQ(health.healthSlider->value(), static_cast<float>(health.health));
    runner().Frame();
    EXPECT_TRUE(health.once);
  }
  health.GotHit();  // a sixth bite changes nothing
  EXPECT_EQ(health.health, 0);
  EXPECT_TRUE(health.once);
}

TEST_F(Enemies, EnableEnemyReleasesTheEnemiesAfterItsDelayAndHidesTheControls) {
  for (bool openWorld : {true, false}) {
    SCOPED_TRACE(openWorld ? "open world" : "story scene");
    engine::GameObject* controls = nullptr;
    if (openWorld) {
      controls = OpenWorld().MobileCanvas.get();
      runner().Frame();  // the visit begins with the controls hidden behind its start panel
      controls->SetActive(true);  // the start panel's button
    } else {
      game::OpenWorldGameManager::instance->gameObject().SetActive(false);
      world().Destroy(game::OpenWorldGameManager::instance->gameObject());
      runner().Frame();
      controls = Story().gm->MobileCanvas.get();
    }
    auto& release = Make("release").AddComponent<game::EnableEnemy>();
    release.Enemies = &Make("Enemies");
    release.Panel = &Make("Panel");
    runner().Frame();
    EXPECT_FALSE(Shown(release.Enemies));
    EXPECT_FALSE(Shown(release.Panel));
    runner().Advance(4.9);
    EXPECT_FALSE(Shown(release.Enemies));
    EXPECT_TRUE(controls->activeSelf());
    runner().Advance(0.2);
    EXPECT_TRUE(Shown(release.Enemies));
    EXPECT_TRUE(Shown(release.Panel));
    EXPECT_FALSE(controls->activeSelf());
  }
}

TEST_F(Enemies, HealthBarFacesAwayFromTheCamera) {
  auto& camera = Make("camera");
  camera.transform().SetPosition({0, 0, -10});
  auto& bar = Make("bar").AddComponent<game::HealthBarRoatation>();
  bar.CameraTransform = &camera.transform();
  bar.transform().SetPosition({10, 0, -10});
  runner().Frame();
  EXPECT_NEAR(engine::Vector3::Dot(bar.transform().forward(), engine::Vector3::right()), 1, 1e-4);
  EXPECT_EQ(game::HealthBarRoatation::instance.get(), &bar);
}

TEST_F(Enemies, HealthWithADRunsItsListsOnlyForACompletedVideo) {
  MakeAdService();
  auto& service = Make("HealthWithAD").AddComponent<game::HealthWithAD>();
  int refills = 0, pickUps = 0;
  service.AD.AddListener([&] { ++refills; });
  service.PickUpAD.AddListener([&] { ++pickUps; });

  service.HeawdslthAD();
  EXPECT_EQ(refills, 0);  // the reward comes on the next frame
  runner().Frame();
  service.ADPickUP();
  runner().Frame();
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(pickUps, 1);

  for (auto outcome : {Outcome::NotCompleted, Outcome::Unavailable}) {
    ads().SetRewardedOutcome(outcome);
    service.HeawdslthAD();
    service.ADPickUP();
    runner().Frames(3);
  }
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(pickUps, 1);
  EXPECT_EQ(ads().Count(Kind::RewardedVideo), 6u);
}

TEST_F(Enemies, OxygenDrainsWhileTheWolfStaysInTheZone) {
  auto& meter = Make("zone").AddComponent<game::OxygenMeter>();
  Volume(meter.gameObject(), 2);
  meter.ProgressImg = &Make("oxygen").AddComponent<engine::Image>();
  meter.ProgressImg->SetFillAmount(0.3f);
  meter.DecrementAmount = 0.1f;
  auto& stranger = Body("deer", "Animal");
  runner().Advance(1);
  EXPECT_EQ(meter.ProgressImg->fillAmount(), 1.0f);  // full at start; others breathe nothing

  world().Destroy(stranger);
  auto& wolf = Body("wolf", "Player", {30, 0, 0});
  runner().Frame();
  wolf.transform().SetPosition({});
  runner().Frame();  // enters
  runner().Advance(5);
  EXPECT_NEAR(meter.ProgressImg->fillAmount(), 0.5f, 0.01f);
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "The oxygen is going to be decremented"));
  wolf.transform().SetPosition({30, 0, 0});
  runner().Advance(2);
  EXPECT_NEAR(meter.ProgressImg->fillAmount(), 0.5f, 0.01f);  // outside nothing drains
  wolf.transform().SetPosition({});
  runner().Advance(6);
  EXPECT_EQ(meter.ProgressImg->fillAmount(), 0.0f);
}

}  // namespace
