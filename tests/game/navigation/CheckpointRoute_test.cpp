/*
 * Drives a chapter's checkpoint route by moving a wolf between trigger volumes and stepping
 * frames, then checks which points, panels and buttons are shown. MakeRoute has to come before
 * Begin, because it wires up a root that is still switched off and Begin switches it on; after
 * that Reach moves the wolf and PointsShown reads the outcome. The route also acts on state
 * outside itself: the arrow and howl button held by gm(), and the saved level, which rises once
 * the closing cut-scene is over. The later tests build no route and set up an open-world arrow, a
 * tutorial, a zone panel or a camera of their own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PlayableDirector.h"
#include "game/camera/FollowCamera.h"
#include "game/combat/WolfTestKit.h"
#include "game/navigation/Arrow.h"
#include "game/navigation/Check.h"
#include "game/navigation/CheckPoint.h"
#include "game/navigation/CheckPointerSpawner.h"
#include "game/navigation/Checkpoints.h"
#include "game/navigation/OpenWorldArrow.h"
#include "game/navigation/PubTrigger.h"

using game::SavedKeys::SelectedLevel;
using game_testing::WolfTest;

namespace {

// A chapter root holding a route of checkpoints 10 units apart along x, the session's guidance
// arrow, and the wolf waiting far from the route.
class CheckpointRoute : public WolfTest {
 protected:
  // Needs at least one point, as the tests read Points[0] or walk onto it. The fixture's pointers
  // stay null until this has run, so Begin, Reach and PointShown cannot be used before it.
  game::Checkpoints& MakeRoute(int points) {
    Story(3);
    gm().HowlBtn = &Make("HowlBtn");
    gm().Arrow = &Hidden("GuidanceArrow");
    arrow = &gm().Arrow->AddComponent<game::Arrow>();
    // The root starts switched off so that nothing on the route begins while its lists and
    // references are still being filled.
    auto& root = Hidden("Chapter3Route");
    route = &root.AddComponent<game::Checkpoints>();
    for (int i = 0; i < points; ++i) {
      auto& point = Make("Point" + std::to_string(i), &root.transform());
      // Point i sits at x = 10 * (i + 1), so three points stand at 10, 20 and 30. None is at the
      // origin, which keeps the spawn point at {0, 0, 5} clear of them.
      point.transform().SetPosition({10.0f * static_cast<float>(i + 1), 0, 0});
      Volume(point);
      point.AddComponent<game::CheckPoint>().Parent = route;
      // Points and Panels are filled in step, so the same index names a point and the panel shown
      // on reaching it.
      route->Points.push_back(&point.transform());
      route->Panels.push_back(&Hidden("Panel" + std::to_string(i)));
    }
    auto& timeline = Hidden("Timeline");
    route->TimelineObject = &timeline;
    route->playabledirector = &timeline.AddComponent<engine::PlayableDirector>();
    // The closing steps wait for this length, so the 3.9 s and 6.1 s used in the tests depend on
    // it.
    route->playabledirector->SetDuration(4);
    route->PanelOne = &Hidden("PanelOne");
    route->SpawnPoint = &Make("SpawnPoint").transform();
    route->SpawnPoint->SetPosition({0, 0, 5});
    // This panel and LastPanel start shown, so finding them hidden after Begin proves that the
    // route switched them off.
    route->Chp1Panels = &Make("Chp1Panels");
    route->LastPanel = &Make("LastPanel");
    route->levelCamera = &Make("FollowCamera").AddComponent<game::FollowCamera>();
    route->defaultValueCamera = 35;
    // The tag is taken from Checkpoints rather than spelled out. Despite the constant's name, a
    // body tagged "Animal" does not count as the wolf, as OtherBodiesReachNothing checks.
    wolf = &Body("wolf", game::Checkpoints::AnimalTag, {0, 0, -50});
    route->Player = wolf;
    return *route;
  }
  // Switching the root on starts the route, and the frame lets its first steps run before a test
  // looks at the result.
  void Begin() {
    route->gameObject().SetActive(true);
    runner().Frame();
  }
  // The wolf walks onto checkpoint `i` (it does not matter whether that one is shown).
  void Reach(int i) {
    // The wolf jumps straight to the point without crossing those in between; the frame that
    // follows lets the overlap be noticed.
    wolf->transform().SetPosition({10.0f * static_cast<float>(i + 1), 0, 0});
    runner().Frame();
  }
  bool PointShown(int i) const {
    return route->Points[static_cast<std::size_t>(i)]->gameObject().activeSelf();
  }
  std::vector<bool> PointsShown() const {
    std::vector<bool> shown;
    for (std::size_t i = 0; i < route->Points.size(); ++i) shown.push_back(PointShown(static_cast<int>(i)));
    return shown;
  }

  game::Checkpoints* route = nullptr;
  game::Arrow* arrow = nullptr;
  engine::GameObject* wolf = nullptr;
};

TEST_F(CheckpointRoute, BeginningTheRoutePlacesTheWolfAndShowsOnlyTheFirstPoint) {
  MakeRoute(3);
  // Switched on beforehand so that the check below sees the route hide it.
  gm().AdultWolf->SetActive(true);
  Begin();
  EXPECT_EQ(route->levelCamera->defaultAngle(), 35.0f);
  EXPECT_EQ(game::Checkpoints::Instance.get(), route);
  EXPECT_EQ(wolf->transform().position(), (engine::Vector3{0, 0, 5}));
  EXPECT_FALSE(Shown(route->Chp1Panels));
  EXPECT_FALSE(Shown(gm().AdultWolf));
  EXPECT_TRUE(Shown(gm().ChildWolf));  // the cub is switched on
  EXPECT_FALSE(Shown(route->LastPanel));
  EXPECT_FALSE(Shown(gm().HowlBtn));
  EXPECT_EQ(PointsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(Shown(gm().Arrow));  // shown by the first checkpoint
  EXPECT_EQ(route->CurrentIndex, 0);
  EXPECT_TRUE(Shown(route->PanelOne));
  // The two advances bracket a three-second display: still up at about 2.9 s, gone at about 3.1 s.
  runner().Advance(2.9);
  EXPECT_TRUE(Shown(route->PanelOne));
  runner().Advance(0.2);
  EXPECT_FALSE(Shown(route->PanelOne));
}

TEST_F(CheckpointRoute, AThreePointRouteEndToEnd) {
  MakeRoute(3);
  Begin();
  Reach(1);  // not shown yet: cannot be reached
  EXPECT_EQ(route->CurrentIndex, 0);

  Reach(0);
  EXPECT_TRUE(Shown(route->Panels[0]));
  EXPECT_TRUE(Shown(gm().HowlBtn));
  EXPECT_EQ(route->CurrentIndex, 1);
  EXPECT_EQ(PointsShown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(arrow->Target.get(), route->Points[1].get());

  // Each point short of the last repeats the same step: its panel opens, the index moves on by
  // one, the next point replaces it and the arrow is aimed there.
  Reach(1);
  EXPECT_TRUE(Shown(route->Panels[1]));
  EXPECT_EQ(route->CurrentIndex, 2);
  EXPECT_EQ(PointsShown(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(arrow->Target.get(), route->Points[2].get());
  EXPECT_FALSE(Shown(route->Panels[2]));

  // The last point takes another path. Its own panel stays hidden, the arrow and the on-screen
  // controls go away, and the cut-scene plays instead.
  Reach(2);
  EXPECT_FALSE(Shown(route->Panels[2]));
  EXPECT_EQ(PointsShown(), (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(Shown(gm().Arrow));
  EXPECT_TRUE(Shown(route->TimelineObject));
  EXPECT_EQ(route->playabledirector->playCount(), 1);
  EXPECT_FALSE(Shown(gm().MobileCanvas));
  EXPECT_FALSE(Shown(gm().Radar));
  EXPECT_FALSE(Shown(route->LastPanel));

  runner().Advance(3.9);
  EXPECT_TRUE(Shown(route->TimelineObject));
  runner().Advance(0.2);  // the cut-scene's 4 s are over
  EXPECT_FALSE(Shown(route->TimelineObject));
  EXPECT_TRUE(Shown(route->LastPanel));
  // The repeated call must neither replay the cut-scene, so playCount stays 1, nor restart the
  // wait for the win.
  route->TimelinePlay();  // a scene event asking again changes nothing
  // The win comes about two seconds after the cut-scene: at 3.9 + 0.2 + 1.8 = 5.9 s the saved
  // level is still 3, and at 6.1 s it is 4.
  runner().Advance(1.8);
  EXPECT_EQ(Saved(SelectedLevel), 3);
  runner().Advance(0.2);
  EXPECT_EQ(Saved(SelectedLevel), 4);
  EXPECT_TRUE(Shown(gm().WinPanel));
  EXPECT_EQ(route->playabledirector->playCount(), 1);
}

// With a single point the first is also the last, so reaching it goes directly to the cut-scene
// and neither the panel nor the howl button appears.
TEST_F(CheckpointRoute, AOnePointRouteClosesAtOnce) {
  MakeRoute(1);
  Begin();
  Reach(0);
  EXPECT_TRUE(Shown(route->TimelineObject));
  EXPECT_FALSE(Shown(route->Panels[0]));
  EXPECT_FALSE(Shown(gm().HowlBtn));
  // One advance covers both waits, the 4 s cut-scene and the roughly 2 s before the win.
  runner().Advance(6.1);
  EXPECT_EQ(Saved(SelectedLevel), 4);
}

TEST_F(CheckpointRoute, OtherBodiesReachNothing) {
  MakeRoute(2);
  Begin();
  for (const char* tag : {"Animal", "JawHit", "Meat"}) {
    // Placed exactly on Point0, the one point that can be reached now, so only the tag can keep it
    // from counting.
    auto& body = Body(tag, tag, {10, 0, 0});
    runner().Frames(2);
    // Removed before the next tag is tried, so each body is tested alone.
    world().Destroy(body);
  }
  EXPECT_EQ(route->CurrentIndex, 0);
  EXPECT_FALSE(Shown(route->Panels[0]));
  EXPECT_TRUE(PointShown(0));
}

TEST_F(CheckpointRoute, TheArrowPointsAtTheCurrentPointAlsoAfterItsTargetWasHidden) {
  MakeRoute(3);
  Begin();
  runner().Frame();
  EXPECT_EQ(arrow->Target.get(), route->Points[0].get());  // no target: the current point
  Reach(0);
  arrow->Target = route->Points[0];  // a stale target, hidden since it was reached
  runner().Frame();
  EXPECT_EQ(arrow->Target.get(), route->Points[1].get());
  engine::Vector3 toPoint = (route->Points[1]->position() - arrow->transform().position()).normalized();
  // Both vectors have length one, so a dot product of 1 means the arrow faces the point; the
  // tolerance absorbs rounding.
  EXPECT_NEAR(engine::Vector3::Dot(arrow->transform().forward(), toPoint), 1, 1e-4);

  auto& decoy = Make("decoy");
  decoy.transform().SetPosition({0, 0, 40});
  // The arrow replaces a target only when it is missing or hidden, so a visible object outside the
  // route keeps the arrow until it is switched off.
  arrow->Target = &decoy.transform();
  runner().Frame();
  EXPECT_EQ(arrow->Target.get(), &decoy.transform());  // a shown target is kept
  decoy.SetActive(false);
  runner().Frame();
  EXPECT_EQ(arrow->Target.get(), route->Points[1].get());
}

TEST_F(CheckpointRoute, TheTargetArrowTurnsToItsTargetAndTheLastSwitchedOnWins) {
  auto& first = Make("ArrowA").AddComponent<game::OpenWorldArrow>();
  auto& second = Make("ArrowB").AddComponent<game::OpenWorldArrow>();
  EXPECT_TRUE(log().Contains("Arrow ArrowA"));
  EXPECT_TRUE(log().Contains("Arrow ArrowB"));
  EXPECT_EQ(game::OpenWorldArrow::Instance.get(), &second);
  // Switching an arrow off and on again makes it the Instance, so the claim is tied to being
  // enabled and not just to being created.
  first.gameObject().SetActive(false);
  first.gameObject().SetActive(true);
  EXPECT_EQ(game::OpenWorldArrow::Instance.get(), &first);

  first.transform().SetEulerAngles({0, 45, 0});
  engine::Quaternion kept = first.transform().rotation();
  runner().Frames(2);
  EXPECT_EQ(first.transform().rotation(), kept);  // no target: keeps its rotation
  auto& target = Make("prey");
  target.transform().SetPosition({-5, 0, 0});
  // Set through Instance to show that the shared pointer now leads to the first arrow, whose
  // direction is checked below.
  game::OpenWorldArrow::Instance->Target = &target.transform();
  runner().Frame();
  EXPECT_NEAR(engine::Vector3::Dot(first.transform().forward(), {-1, 0, 0}), 1, 1e-4);
}

TEST_F(CheckpointRoute, TheTutorialRevealsSprintThenJump) {
  auto& check = Make("Tutorial").AddComponent<game::Check>();
  for (int i = 0; i < 3; ++i) {
    check.checkPoint.push_back(&Hidden("TutorialPoint" + std::to_string(i)));
    check.Panels.push_back(&Hidden("TutorialPanel" + std::to_string(i)));
  }
  // Loops over the addresses of the fields, so each assignment fills the field itself with its own
  // new button. They start shown, which makes the hiding on the first frame visible.
  for (auto* button : {&check.sprint, &check.JumpBtn, &check.AttackBtn, &check.HowlBtn})
    *button = &Make("button");
  runner().Frame();
  auto shown = [](const std::vector<engine::Ref<engine::GameObject>>& list) {
    std::vector<bool> out;
    for (const auto& o : list) out.push_back(o->activeSelf());
    return out;
  };
  EXPECT_EQ(shown(check.checkPoint), (std::vector<bool>{true, false, false}));
  for (auto* button : {&check.sprint, &check.JumpBtn, &check.AttackBtn, &check.HowlBtn})
    EXPECT_FALSE(Shown(*button));

  check.initialCheckPoint();
  EXPECT_EQ(shown(check.checkPoint), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(shown(check.Panels), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(Shown(check.sprint));
  EXPECT_FALSE(Shown(check.JumpBtn));
  EXPECT_TRUE(log().Contains("Checkpoint1 triggered"));

  // Points replace one another, but panels add up: the first panel is still shown when the second
  // opens.
  check.SecondChkPoint();
  EXPECT_EQ(shown(check.checkPoint), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(shown(check.Panels), (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(Shown(check.JumpBtn));
  EXPECT_TRUE(log().Contains("Checkpoint2 triggered"));

  check.thirdChkPoint();
  EXPECT_EQ(shown(check.checkPoint), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(log().Contains("third triggered"));
  EXPECT_FALSE(Shown(check.AttackBtn));
  check.initialCheckPoint();  // past the end of the scene's lists: nothing to show, no fault
  // Three steps brought the index to 3, the size of the lists, and the extra call must not push it
  // further.
  EXPECT_EQ(check.CheckPointIndex, 3);
}

TEST_F(CheckpointRoute, TheZonePanelHidesWhileTheWolfIsInsideAndShowsWhenItLeaves) {
  auto& zone = Make("Pub").AddComponent<game::PubTrigger>();
  Volume(zone.gameObject(), 2);
  zone.Panel = &Make("PubPanel");
  // Starts inside the zone and is then moved out, so both entering and leaving are tried with a
  // body that is not the player.
  auto& deer = Body("deer", "Animal", {});
  runner().Frames(2);
  deer.transform().SetPosition({20, 0, 0});
  runner().Frame();
  EXPECT_TRUE(Shown(zone.Panel));  // other bodies change nothing
  EXPECT_FALSE(zone.isPubExit);

  // A local wolf that hides the fixture's member of the same name, which is null here as MakeRoute
  // was not called. It starts outside so that moving to the origin counts as entering.
  auto& wolf = Body("wolf", "Player", {20, 0, 0});
  runner().Frame();
  wolf.transform().SetPosition({});
  runner().Frames(2);
  EXPECT_FALSE(Shown(zone.Panel));
  EXPECT_FALSE(zone.isPubExit);
  wolf.transform().SetPosition({20, 0, 0});
  runner().Frame();
  EXPECT_TRUE(Shown(zone.Panel));
  EXPECT_TRUE(zone.isPubExit);
}

TEST_F(CheckpointRoute, ACameraSetUpHandsTheDefaultAngleOverAndSkipsAMissingCamera) {
  auto& camera = Make("FollowCamera").AddComponent<game::FollowCamera>();
  game::SetUpLevelCamera(&camera, 22.5f);
  EXPECT_EQ(camera.defaultAngle(), 22.5f);
  game::SetUpLevelCamera(nullptr, 10);  // a chapter without a camera
  EXPECT_EQ(camera.defaultAngle(), 22.5f);
}

}  // namespace
