#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Text.h"
#include "game/chapters/ChapterTestKit.h"
#include "game/chapters/Chp10.h"
#include "game/chapters/Chp6.h"
#include "game/chapters/Chp7.h"
#include "game/chapters/Chp8.h"
#include "game/chapters/Chp9.h"
#include "game/combat/TriggerRelays.h"
#include "game/navigation/SpawnCheckPoint.h"

using game::SavedKeys::SelectedLevel;
using game::SavedKeys::TotalCoins;
using game_testing::ChapterTest;

namespace {

class ChaptersSixToTen : public ChapterTest {
 protected:
  // Runs until `seconds` of game time since the engine began (the chapters start in the first frame).
  void AdvanceTo(double seconds) { runner().Advance(seconds - GameTime()); }

  // A zone at `x` whose relay runs `action` when the wolf's body enters.
  template <class F>
  engine::GameObject& Zone(const std::string& name, float x, F action) {
    auto& o = Make(name);
    o.transform().SetPosition({x, 0, 0});
    Volume(o, 2);
    o.AddComponent<game::PlayerTrigger>().Action.AddListener(action);
    return o;
  }
  engine::GameObject& Wolf() {
    if (!wolf_) wolf_ = &Body("wolf", "Player", {-100, 0, 0});
    return *wolf_;
  }
  void WalkTo(float x) {
    Wolf().transform().SetPosition({x, 0, 0});
    runner().Frame();
  }

  game::Chp6& Chapter6(int cages) {
    auto& c = Chapter<game::Chp6>(6);
    for (int i = 0; i < cages; ++i) c.Cages.push_back(&Make("Cage" + std::to_string(i)));
    c.ChildCam = &Make("ChildCam");
    c.TribeGate = &Make("TribeGate");
    c.EnemyKillPanel = &Hidden("EnemyKillPanel");
    c.GateOpenPanel = &Hidden("GateOpenPanel");
    c.TribeTrigger = &Zone("TribeTrigger", 60, [&c] { c.TribeEnterCounter(); });
    c.GateTarget = &Place("GateTarget", {50, 0, 0});
    c.WolfArrow = &TargetArrow();
    Wolf();
    return c;
  }
  static std::vector<bool> CagesShut(const game::Chp6& c) {
    std::vector<bool> shut;
    for (const auto& cage : c.Cages) shut.push_back(Shown(cage));
    return shut;
  }

 private:
  engine::GameObject* wolf_ = nullptr;
};

TEST_F(ChaptersSixToTen, ChapterSixOpensACageEveryTenSecondsInOrderAndNothingAfterTheLast) {
  auto& c = Chapter6(4);
  Begin();
  using Shut = std::vector<bool>;
  const std::vector<Shut> afterEach = {{false, true, true, true},
                                       {false, false, true, true},
                                       {false, false, false, true},
                                       {false, false, false, false}};
  for (std::size_t k = 0; k < afterEach.size(); ++k) {
    double due = 10.0 * static_cast<double>(k + 1);
    AdvanceTo(due - 0.1);
    EXPECT_EQ(CagesShut(c), k == 0 ? Shut(4, true) : afterEach[k - 1]) << "before " << due << " s";
    AdvanceTo(due + 0.15);
    EXPECT_EQ(CagesShut(c), afterEach[k]) << "after " << due << " s";
  }
  c.Cages[3]->SetActive(true);  // a cage the scene shuts again stays shut
  AdvanceTo(75);
  EXPECT_TRUE(Shown(c.Cages[3]));
  EXPECT_EQ(c.lastIndex, 4);
}

TEST_F(ChaptersSixToTen, ChapterSixsThirdKillOpensTheGateThreeSecondsLater) {
  auto& c = Chapter6(0);
  Begin();
  EXPECT_TRUE(Shown(c.EnemyKillPanel));
  for (auto* hidden : {&c.ChildCam, &session().HowlBtn, &session().Radar, &session().MobileCanvas})
    EXPECT_FALSE(Shown(*hidden));
  EXPECT_EQ(c.KillCount, 0);

  c.EnemyKill();
  c.EnemyKill();
  runner().Advance(5);
  EXPECT_FALSE(Shown(c.WolfArrow));
  EXPECT_EQ(ArrowTarget(), nullptr);
  EXPECT_TRUE(Shown(c.TribeGate));

  c.EnemyKill();
  EXPECT_TRUE(Shown(c.WolfArrow));
  EXPECT_EQ(ArrowTarget(), c.GateTarget.get());
  session().MobileCanvas->SetActive(true);  // the kill panel's button gave the controls back
  runner().Advance(2.9);
  EXPECT_TRUE(Shown(c.TribeGate));
  EXPECT_FALSE(Shown(c.GateOpenPanel));
  runner().Advance(0.2);
  EXPECT_FALSE(Shown(c.TribeGate));
  EXPECT_FALSE(Shown(session().MobileCanvas));
  EXPECT_TRUE(Shown(c.GateOpenPanel));

  c.GateOpenPanel->SetActive(false);  // the panel's button
  session().MobileCanvas->SetActive(true);
  c.EnemyKill();
  runner().Advance(4);
  EXPECT_FALSE(Shown(c.GateOpenPanel));
  EXPECT_TRUE(Shown(session().MobileCanvas));
}

TEST_F(ChaptersSixToTen, ChapterSixsTwentyFiveSecondStayCompletesTheChapterOnce) {
  auto& c = Chapter6(0);
  Begin();
  runner().Advance(30);  // no stay, no completion
  EXPECT_EQ(Saved(SelectedLevel), 6);
  EXPECT_FALSE(log().Contains("time-----"));

  WalkTo(60);
  EXPECT_TRUE(c.PlayerInTribe);
  runner().Frame();
  EXPECT_FALSE(Shown(c.TribeTrigger));
  EXPECT_TRUE(log().Contains("time-----24.9"));
  runner().Advance(24.7);
  EXPECT_EQ(Saved(SelectedLevel), 6);
  EXPECT_FALSE(c.once);
  runner().Advance(0.4);
  EXPECT_TRUE(c.once);
  EXPECT_EQ(Saved(SelectedLevel), 7);
  EXPECT_TRUE(Shown(session().WinPanel));
  EXPECT_FALSE(Shown(session().MobileCanvas));
  runner().Advance(5);
  EXPECT_EQ(Saved(SelectedLevel), 7);
  EXPECT_EQ(Saved(TotalCoins), 100);
  EXPECT_EQ(log().Count("Selected Level: 6"), 1);
}

TEST_F(ChaptersSixToTen, ChapterSevensSecondKillBringsTheAlphaFemaleAndPointsToTheTribe) {
  auto& c = Chapter<game::Chp7>(7);
  c.BoundarySpline = &Make("BoundarySpline");
  c.EnemyTarget = &Place("EnemyTarget", {30, 0, 0});
  c.WolfArrow = &TargetArrow();
  c.StartTimeLine = &Make("StartTimeLine").AddComponent<engine::PlayableDirector>();
  c.StartTimeLine->SetDuration(3);
  c.DangerPanel = &Hidden("DangerPanel");
  c.AlphaFemale = &Make("AlphaFemale");
  c.DummyFemale = &Make("DummyFemale");
  c.AlphaFemalePos = &Place("AlphaFemalePos", {0, 0, 40});
  c.TribeTriggerPos = &Place("TribeTriggerPos", {0, 0, 90});
  c.TribeTriggers = &Make("TribeTriggers");
  c.EnemyTargetForArrow = &Make("EnemyTargetForArrow");
  c.FinalKillPanel = &Hidden("FinalKillPanel");
  Begin();
  for (auto* hidden : {&session().MobileCanvas, &session().HowlBtn, &session().Radar, &c.TribeTriggers,
                       &c.AlphaFemale, &c.BoundarySpline, &c.DangerPanel})
    EXPECT_FALSE(Shown(*hidden));
  EXPECT_EQ(c.TotalKill, 2);
  EXPECT_TRUE(Shown(c.WolfArrow));
  EXPECT_EQ(ArrowTarget(), c.EnemyTarget.get());
  EXPECT_EQ(c.StartTimeLine->playCount(), 1);
  runner().Advance(3.2);
  EXPECT_TRUE(Shown(c.DangerPanel));
  EXPECT_FALSE(Shown(session().MobileCanvas));

  session().MobileCanvas->SetActive(true);  // the danger panel's button
  c.EnemyKill();
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "kill count: 1"));
  EXPECT_FALSE(Shown(c.FinalKillPanel));
  EXPECT_TRUE(Shown(session().MobileCanvas));
  EXPECT_EQ(ArrowTarget(), c.EnemyTarget.get());

  c.EnemyKill();
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "kill count: 2"));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "All enemies killed"));
  EXPECT_TRUE(Shown(c.FinalKillPanel));
  EXPECT_FALSE(Shown(session().MobileCanvas));
  EXPECT_FALSE(Shown(c.EnemyTargetForArrow));
  EXPECT_TRUE(Shown(c.AlphaFemale));
  EXPECT_EQ(c.AlphaFemale->transform().position(), (engine::Vector3{0, 0, 40}));
  EXPECT_FALSE(Shown(c.DummyFemale));
  EXPECT_TRUE(Shown(c.TribeTriggers));
  EXPECT_EQ(ArrowTarget(), c.TribeTriggerPos.get());
  EXPECT_EQ(Saved(SelectedLevel), 7);  // the tribe's triggers complete the chapter

  c.EnemyKill();
  EXPECT_EQ(log().Count("All enemies killed"), 1);
}

TEST_F(ChaptersSixToTen, ChapterEightPutsUpTheFeedingPanel) {
  auto& c = Chapter<game::Chp8>(8);
  c.QueenFeedPanel = &Hidden("QueenFeedPanel");
  Begin();
  EXPECT_TRUE(Shown(c.QueenFeedPanel));
  for (auto* hidden : {&session().MobileCanvas, &session().HowlBtn, &session().Radar})
    EXPECT_FALSE(Shown(*hidden));
}

class ChapterNine : public ChaptersSixToTen {
 protected:
  game::Chp9& Chapter9() {
    auto& c = Chapter<game::Chp9>(9);
    c.startPanel = &Hidden("startPanel");
    for (auto* enemy : {&c.Enemy1, &c.Enemy2, &c.Enemy3, &c.Enemy4})
      *enemy = &Place("Enemy", {20.0f * static_cast<float>(enemy - &c.Enemy1 + 1), 0, 0});
    c.WolfArrow = &TargetArrow();
    c.LosePanel = &Hidden("Chp9LosePanel");
    return c;
  }
};

TEST_F(ChapterNine, TheArrowLeadsToTheEnemiesInTurnAndTheFourthKillCompletes) {
  auto& c = Chapter9();
  Begin();
  EXPECT_TRUE(Shown(c.startPanel));
  EXPECT_FALSE(Shown(session().MobileCanvas));
  EXPECT_FALSE(Shown(session().HowlBtn));
  EXPECT_TRUE(Shown(c.WolfArrow));
  EXPECT_EQ(ArrowTarget(), c.Enemy1.get());

  session().MobileCanvas->SetActive(true);  // the start panel's button
  const engine::Transform* next[] = {c.Enemy2.get(), c.Enemy3.get(), c.Enemy4.get()};
  for (int k = 0; k < 3; ++k) {
    c.KillCount();
    c.EnemyKill();  // counted apart; it moves nothing
    EXPECT_EQ(ArrowTarget(), next[k]) << "after kill " << k + 1;
    runner().Frame();
    EXPECT_EQ(Saved(SelectedLevel), 9);
    EXPECT_TRUE(Shown(session().MobileCanvas));
  }
  EXPECT_EQ(c.EnemyKillCount, 3);

  c.KillCount();
  EXPECT_FALSE(Shown(session().MobileCanvas));
  EXPECT_EQ(Saved(SelectedLevel), 10);
  EXPECT_TRUE(Shown(session().WinPanel));

  session().MobileCanvas->SetActive(true);
  c.KillCount();  // a fifth kill does nothing
  EXPECT_TRUE(Shown(session().MobileCanvas));
  EXPECT_EQ(ArrowTarget(), c.Enemy4.get());
  EXPECT_EQ(Saved(TotalCoins), 100);
  EXPECT_EQ(c.kill, 5);
}

TEST_F(ChapterNine, TheTribesGroundLosesFourSecondsOfGameTimeAfterTheChaptersOwnPanel) {
  auto& c = Chapter9();
  Zone("TribeGround", 70, [&c] { c.TribeTriggerGameLose(); });
  Begin();
  session().MobileCanvas->SetActive(true);
  WalkTo(70);
  EXPECT_TRUE(Shown(c.LosePanel));
  EXPECT_FALSE(Shown(session().MobileCanvas));
  EXPECT_FALSE(Shown(session().LosePanel));

  runner().Advance(1);
  session().PauseGame();  // the 4 seconds are game time: a pause holds them
  runner().Advance(2);
  session().ResumeGame();
  runner().Advance(2.8);
  EXPECT_FALSE(Shown(session().LosePanel));
  runner().Advance(0.3);
  EXPECT_TRUE(Shown(session().LosePanel));
  EXPECT_EQ(Saved(SelectedLevel), 9);
}

// The tribe's ground loses through the session's one loss path: a chapter already won shows no lose
// panel of its own, and once the wolf is in the ground the last kill no longer wins it.
TEST_F(ChapterNine, TheTribesGroundIsWonOrLostNeverBoth) {
  for (bool wonFirst : {true, false}) {
    SCOPED_TRACE(wonFirst ? "four kills, then the ground" : "the ground, then the fourth kill");
    game::SavedKeys::SelectedLevel.Set(prefs(), 9);
    game::SavedKeys::TotalCoins.Set(prefs(), 0);
    auto& c = Chapter9();
    Begin();
    for (int k = 0; k < 3; ++k) c.KillCount();
    if (wonFirst) c.KillCount();
    c.TribeTriggerGameLose();
    if (!wonFirst) c.KillCount();
    runner().Advance(4.5);
    EXPECT_EQ(Shown(c.LosePanel), !wonFirst);
    EXPECT_EQ(Shown(session().LosePanel), !wonFirst);
    EXPECT_EQ(Shown(session().WinPanel), wonFirst);
    EXPECT_EQ(Saved(SelectedLevel), wonFirst ? 10 : 9);
    EXPECT_EQ(Saved(TotalCoins), wonFirst ? 100 : 0);
    world().UnloadSceneObjects();
    runner().Frame();
  }
}

class ChapterTen : public ChaptersSixToTen {
 protected:
  // Three places along x, each turned; the marker template is hidden with a trigger volume.
  game::Chp10& Chapter10() {
    auto& c = Chapter<game::Chp10>(10);
    auto& marker = Hidden("Marker");
    Volume(marker, 1.5f);
    marker.AddComponent<game::SpawnCheckPoint>();
    c.checkPointPrefab = &marker;
    for (int i = 0; i < 3; ++i)
      c.checkPoint.push_back(&Place("Place" + std::to_string(i), {20.0f * static_cast<float>(i + 1), 0, 0},
                                    30.0f * static_cast<float>(i)));
    c.guidenecePanel = &Hidden("guidenecePanel");
    c.guideText = &Make("guideText").AddComponent<engine::Text>();
    c.StartPanel = &Hidden("StartPanel");
    c.Arrow = &TargetArrow();
    c.Enemies = &Make("Enemies");
    c.Target1 = &Place("Target1", {0, 0, 15});
    c.message = {"Follow the river", "Climb the ridge", "Find the tribe"};
    session().chapter10 = &c;
    Wolf();
    return c;
  }
  // The markers placed by the chapter, in order.
  std::vector<engine::GameObject*> Markers() {
    std::vector<engine::GameObject*> markers;
    for (std::size_t i = 0; i < root().transform().childCount(); ++i)
      markers.push_back(&root().transform().GetChild(i).gameObject());
    return markers;
  }
};

TEST_F(ChapterTen, TheMarkersArePlacedWithOnlyTheFirstSwitchedOn) {
  auto& c = Chapter10();
  Begin();
  auto markers = Markers();
  ASSERT_EQ(markers.size(), 3u);
  for (std::size_t i = 0; i < markers.size(); ++i) {
    EXPECT_EQ(markers[i]->activeSelf(), i == 0) << "marker " << i;
    EXPECT_EQ(markers[i]->transform().position(), c.checkPoint[i]->position());
    EXPECT_LT(engine::Quaternion::Angle(markers[i]->transform().rotation(), c.checkPoint[i]->rotation()),
              0.01f);
  }
  EXPECT_TRUE(Logged(engine::LogLevel::Info, "Arrow Object Name is"));
  EXPECT_TRUE(Shown(c.Arrow));
  EXPECT_EQ(ArrowTarget(), c.Target1.get());
  EXPECT_TRUE(Shown(c.StartPanel));
  EXPECT_FALSE(Shown(session().MobileCanvas));
  EXPECT_FALSE(Shown(session().HowlBtn));
}

TEST_F(ChapterTen, EachMarkerShowsItsMessageAndPointsAtTheNextPlaceUntilTheLast) {
  auto& c = Chapter10();
  Begin();
  auto markers = Markers();
  ASSERT_EQ(markers.size(), 3u);
  auto& stranger = Body("deer", "Animal", {20, 0, 0});
  runner().Frame();
  EXPECT_TRUE(markers[0]->activeSelf());  // only the wolf reaches a marker
  EXPECT_EQ(c.currentCheckIndex, 0);
  stranger.SetActive(false);

  const engine::Transform* pointed[] = {c.checkPoint[1].get(), c.checkPoint[2].get(), c.checkPoint[2].get()};
  for (std::size_t i = 0; i < markers.size(); ++i) {
    markers[i]->SetActive(true);  // the scene reveals the next marker
    WalkTo(20.0f * static_cast<float>(i + 1));
    EXPECT_FALSE(markers[i]->activeSelf()) << "marker " << i;
    EXPECT_TRUE(Shown(c.guidenecePanel));
    EXPECT_EQ(c.guideText->text(), c.message[i]);
    EXPECT_EQ(ArrowTarget(), pointed[i]) << "after marker " << i;
    c.guidenecePanel->SetActive(false);
  }
  EXPECT_EQ(c.currentCheckIndex, 3);

  c.LoadGuidenceInfo();  // a marker beyond the messages keeps the last one
  EXPECT_EQ(c.guideText->text(), "Find the tribe");
  EXPECT_TRUE(log().Contains("Chp10: no guidance message for marker 3"));
  EXPECT_EQ(ArrowTarget(), c.checkPoint[2].get());
}

TEST_F(ChapterTen, AMarkerReachesTheRunningChapterWhenTheSceneLeftTheSessionsLinkUnset) {
  auto& c = Chapter10();
  session().chapter10.reset();
  Begin();
  WalkTo(20);
  EXPECT_TRUE(Shown(c.guidenecePanel));
  EXPECT_EQ(c.guideText->text(), "Follow the river");
}

TEST_F(ChapterTen, TheNextTargetOperationsPointAtTheirPlaces) {
  auto& c = Chapter10();
  Begin();
  c.NextTarget1();
  EXPECT_EQ(ArrowTarget(), c.checkPoint[1].get());
  c.NextTarget();
  EXPECT_EQ(ArrowTarget(), c.checkPoint[0].get());
  c.NextTarget2();
  EXPECT_EQ(ArrowTarget(), c.checkPoint[2].get());
  c.NextTarget3();  // only three places: the arrow stays
  EXPECT_EQ(ArrowTarget(), c.checkPoint[2].get());
}

}  // namespace
