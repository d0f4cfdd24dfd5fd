#include "serve/PersonInput.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "scenes/SceneKit.h"
#include "scenes/standins/AnimalController.h"
#include "scenes/standins/HoldButton.h"
#include "scenes/standins/Joystick.h"
#include "serve/AdScreen.h"
#include "serve/PanelView.h"
#include "sim/Install.h"
#include "support/TestEngine.h"

namespace {

using scenes::Role;

// A win panel as a scene builds one, with the touch controls and a camera turned by 90 degrees.
class PersonInputTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    scenes::SceneKit kit(engine());
    d = &kit.directory();
    engine::GameObject& panel = kit.Make("WinPanel");
    kit.Label(panel, "TotalPaid", "103");
    kit.AddButton(
        panel, "Next", [this] { pressed.push_back("Next"); }, Role::Next);
    kit.AddButton(
        panel, "Home", [this] { pressed.push_back("Home"); }, Role::Home);
    kit.AddButton(
           panel, "DoubleReward", [this] { pressed.push_back("DoubleReward"); }, Role::Offer)
        .SetInteractable(false);
    engine::GameObject& controls = kit.Make("MobileCanvas");
    d->joystick = &controls.AddComponent<scenes::Joystick>();
    d->attack = &controls.AddComponent<scenes::HoldButton>();
    d->camera = &kit.Make("Camera").AddComponent<game::FollowCamera>();
    d->camera->SetDefaultAngle(90);
    runner().Frame();
  }

  // The screen leaves the networks before the engine that holds them goes.
  void TearDown() override {
    ads_.reset();
    EngineTest::TearDown();
  }

  sim::Simulation s = sim::Install(engine());
  std::optional<serve::AdScreen> ads_{std::in_place, engine(), s};
  serve::AdScreen& ads = *ads_;
  serve::PersonInput input;
  scenes::PlayDirectory* d = nullptr;
  std::vector<std::string> pressed;
};

TEST_F(PersonInputTest, ThePanelIsShownFromItsOwnButtonsAndLabels) {
  const auto line = nlohmann::json::parse(serve::PanelView::Line(world(), ""));
  ASSERT_EQ(line["panels"].size(), 1u);
  const auto& panel = line["panels"][0];
  EXPECT_EQ(panel["n"], "WinPanel");
  EXPECT_EQ(panel["texts"], nlohmann::json::array({"TotalPaid: 103"}));
  EXPECT_EQ(panel["b"][0],
            (nlohmann::json{
                {"id", "WinPanel/Next"}, {"n", "Next"}, {"role", "next"}, {"on", 1}, {"key", "Enter"}}));
  EXPECT_EQ(panel["b"][1]["key"], "Escape");
  EXPECT_EQ(panel["b"][2]["on"], 0);
}

TEST_F(PersonInputTest, ClicksAndKeysPressTheScenesButtonsButNotUnderAFullScreenAd) {
  input.Press("WinPanel/Home");
  input.Press("WinPanel/DoubleReward");  // greyed out: the tap does nothing
  input.Press("WinPanel/Gone");
  input.PressKey(serve::PersonInput::Key::Main);
  input.Apply(ads);
  EXPECT_EQ(pressed, (std::vector<std::string>{"Home", "Next"}));

  ads.Opened(
      {sim::AdLedger::Network::Max, sim::AdLedger::Format::Interstitial, 15, false}, [] {}, [](auto) {});
  input.PressKey(serve::PersonInput::Key::Back);
  input.Apply(ads);
  EXPECT_EQ(pressed.size(), 2u);
}

// The page's stick is the way on the map; the joystick gets it turned as the camera is, so the wolf
// goes that way on the ground. Attack holds the same hold button; leaving lets go of both.
TEST_F(PersonInputTest, TheStickGoesTheWayOnTheMapWhateverTheCamerasTurn) {
  input.Stick(0, 3);  // north, longer than the stick reaches
  input.Attack(true);
  input.Apply(ads);
  const engine::Vector3 ground = scenes::AnimalController::StickToGround(d->joystick->direction(), 90);
  EXPECT_NEAR(ground.x, 0, 1e-5);
  EXPECT_NEAR(ground.z, 1, 1e-5);
  EXPECT_TRUE(d->attack->held());
  input.LetGo();
  input.Apply(ads);
  EXPECT_FLOAT_EQ(d->joystick->direction().x, 0);
  EXPECT_FLOAT_EQ(d->joystick->direction().y, 0);
  EXPECT_FALSE(d->attack->held());
}

}  // namespace
