#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/Image.h"
#include "game/GameStatics.h"
#include "game/combat/Player.h"
#include "scenes/SceneKit.h"
#include "scenes/parts/Animals.h"
#include "scenes/standins/AnimalController.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"
#include "scenes/standins/MeatCarrier.h"
#include "support/TestEngine.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using scenes::AnimalController;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(AnimalController, TheStickSteersAlongTheCamerasView) {
  struct Case {
    Vector2 stick;
    float yaw;
    Vector3 ground;
  } cases[] = {{{0, 1}, 0, {0, 0, 1}},
               {{1, 0}, 0, {1, 0, 0}},
               {{0, 1}, 90, {1, 0, 0}},
               {{1, 0}, 90, {0, 0, -1}},
               {{0, -1}, 180, {0, 0, 1}}};
  for (const Case& c : cases) {
    ExpectNear(AnimalController::StickToGround(c.stick, c.yaw), c.ground);
    Vector2 back = AnimalController::GroundToStick(c.ground, c.yaw);
    EXPECT_NEAR(back.x, c.stick.x, 1e-4f);
    EXPECT_NEAR(back.y, c.stick.y, 1e-4f);
  }
}

class StandIns : public testing_support::EngineTest {
 protected:
  StandIns() { game::ResetStatics(); }
};

TEST_F(StandIns, TheWolfWalksAndSprintsWhereTheStickPointsAndOnlyWhileTheStickIsShown) {
  auto& canvas = Make("Canvas");
  auto& stick = Make("Stick", &canvas.transform()).AddComponent<scenes::Joystick>();
  auto& wolf = Make("Wolf").AddComponent<AnimalController>();
  wolf.joystick = &stick;
  stick.Drag({0, 3});  // a drag past the rim counts as full
  runner().Advance(1);
  EXPECT_NEAR(wolf.transform().position().z, wolf.walkSpeed, 0.1f);
  wolf.SetSprint(true);
  runner().Advance(1);
  EXPECT_NEAR(wolf.transform().position().z, wolf.walkSpeed + wolf.sprintSpeed, 0.15f);
  canvas.SetActive(false);
  Vector3 at = wolf.transform().position();
  runner().Advance(1);
  ExpectNear(wolf.transform().position(), at);
  canvas.SetActive(true);
  runner().Advance(1);
  ExpectNear(wolf.transform().position(), at);  // hiding the stick let go of it
}

TEST_F(StandIns, AHeldButtonIsReleasedWhenItIsHidden) {
  auto& button = Make("Attack").AddComponent<scenes::HoldButton>();
  int pressed = 0, released = 0;
  button.pressed.AddListener([&] { ++pressed; });
  button.released.AddListener([&] { ++released; });
  EXPECT_TRUE(button.Hold());
  EXPECT_TRUE(button.Hold());
  button.gameObject().SetActive(false);
  EXPECT_FALSE(button.Hold());
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(released, 1);
}

class Fight : public StandIns {
 protected:
  Fight() : kit_(engine()) {
    bar_ = &Make("Bar").AddComponent<engine::Image>();
    wolf_ = &scenes::BuildWolf(kit_, {.name = "Wolf", .healthBar = bar_, .shown = true}).root;
  }
  scenes::SceneKit kit_;
  engine::Image* bar_;
  engine::GameObject* wolf_;
};

TEST_F(Fight, AnEnemyThatReachesTheWolfStandsAndBitesEveryFewSecondsUntilItDies) {
  int deaths = 0;
  scenes::EnemyAnimal& enemy = scenes::BuildEnemy(
      kit_, {.name = "Rival", .at = {0, 0, 6}, .chased = &wolf_->transform()}, [&] { ++deaths; });
  runner().Advance(2);
  EXPECT_FLOAT_EQ(bar_->fillAmount(), 1);  // still running at the wolf, a unit a second
  runner().RunUntil([&] { return bar_->fillAmount() < 1; }, 10);
  EXPECT_NEAR(bar_->fillAmount(), 0.9f, 1e-4f);
  Vector3 standing = enemy.transform().position();
  runner().Advance(enemy.attackInterval + 0.1);
  EXPECT_NEAR(bar_->fillAmount(), 0.8f, 1e-4f);
  ExpectNear(enemy.transform().position(), standing);

  for (int bite = 0; bite < 5; ++bite) {
    enemy.Bitten();
    runner().Advance(1.05);
  }
  EXPECT_FALSE(enemy.alive());
  EXPECT_EQ(deaths, 1);
  enemy.Bitten();
  EXPECT_EQ(deaths, 1);
  float fill = bar_->fillAmount();
  runner().Advance(5);
  EXPECT_FALSE(enemy.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(bar_->fillAmount(), fill);
}

TEST_F(Fight, MeatIsCarriedInTheMouthAndLaidDownAtTheDen) {
  engine::GameObject& meat = engine().world().Instantiate(scenes::BuildMeat(kit_, nullptr), {0, 0, 3}, {});
  meat.SetActive(true);
  auto& den = Make("Den");
  den.transform().SetPosition({0, 0, -10});
  den.AddComponent<engine::SphereCollider>(2).SetIsTrigger(true);
  den.AddComponent<scenes::MeatDrop>();
  auto* carrier = wolf_->GetComponent<scenes::MeatCarrier>();

  wolf_->transform().SetPosition({0, 0, 3});
  runner().Frames(3);
  ASSERT_EQ(carrier->carrying(), meat.GetComponent<scenes::MeatPiece>());
  wolf_->transform().SetPosition({5, 0, 5});
  runner().Frames(3);
  EXPECT_NEAR(meat.transform().position().x, 5, 1e-3f);
  wolf_->transform().SetPosition({0, 0, -10});
  runner().Frames(3);
  EXPECT_EQ(carrier->carrying(), nullptr);
  EXPECT_TRUE(meat.GetComponent<scenes::MeatPiece>()->delivered());
  wolf_->transform().SetPosition({0, 0, -20});
  runner().Frames(3);
  wolf_->transform().SetPosition({0, 0, -10});
  runner().Frames(3);
  EXPECT_EQ(carrier->carrying(), nullptr);  // laid down for good
}

}  // namespace
