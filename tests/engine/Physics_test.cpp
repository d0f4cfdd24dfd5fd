#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/Runner.h"
#include "support/TestEngine.h"

using engine::BoxCollider;
using engine::Collider;
using engine::SphereCollider;
using testing::ElementsAre;
using testing_support::EngineTest;

namespace {

class TriggerLog : public engine::Component {
 public:
  explicit TriggerLog(std::vector<std::string>* out) : out_(out) {}

 protected:
  void OnTriggerEnter(Collider& o) override { Note("enter", o); }
  void OnTriggerStay(Collider& o) override { Note("stay", o); }
  void OnTriggerExit(Collider& o) override { Note("exit", o); }

 private:
  void Note(const char* what, Collider& o) {
    out_->push_back(gameObject().name() + " " + what + " " + o.gameObject().name());
  }
  std::vector<std::string>* out_;
};

class Triggers : public EngineTest {
 protected:
  Triggers() {
    runner().SetFrameStep(0.02);  // one fixed step per frame
    auto& zone = Make("zone");
    zone.AddComponent<BoxCollider>(engine::Vector3{2, 2, 2}).SetIsTrigger(true);
    zone.AddComponent<TriggerLog>(&calls);
    body.SetTag("Player");
    body.AddComponent<SphereCollider>(0.5f);
    body.AddComponent<engine::Rigidbody>();
    body.AddComponent<TriggerLog>(&calls);
    body.transform().SetPosition({-3, 0, 0});
  }
  void StepAt(float x) {
    body.transform().SetPosition({x, 0, 0});
    runner().Frame();
  }
  std::vector<std::string> calls;
  engine::GameObject& body = Make("wolf");
};

TEST_F(Triggers, BodyMovingThroughAVolumeEntersStaysAndExitsOnBothSides) {
  StepAt(-3);
  EXPECT_TRUE(calls.empty());
  StepAt(-1.4f);  // sphere edge at -0.9, box face at -1: overlapping
  EXPECT_THAT(calls, ElementsAre("zone enter wolf", "wolf enter zone"));
  calls.clear();
  StepAt(0);
  EXPECT_THAT(calls, ElementsAre("zone stay wolf", "wolf stay zone"));
  calls.clear();
  StepAt(3);
  EXPECT_THAT(calls, ElementsAre("zone exit wolf", "wolf exit zone"));
  calls.clear();
  StepAt(4);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Triggers, NoReportsWithoutABodyOrWithoutATrigger) {
  body.GetComponent<engine::Rigidbody>()->SetEnabled(false);
  StepAt(0);
  EXPECT_TRUE(calls.empty());
  body.GetComponent<engine::Rigidbody>()->SetEnabled(true);
  world().Find("zone")->GetComponent<BoxCollider>()->SetIsTrigger(false);
  StepAt(0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Triggers, TriggersReportOnlyInFixedSteps) {
  runner().SetFrameStep(0.005);
  body.transform().SetPosition({0, 0, 0});
  runner().Frames(3);  // 0.015 s: no fixed step yet
  EXPECT_TRUE(calls.empty());
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("zone enter wolf", "wolf enter zone"));
}

TEST_F(Triggers, DeactivatedBodyLeavesWithoutAnExitAndReentersLater) {
  StepAt(0);
  calls.clear();
  body.SetActive(false);
  StepAt(0);
  EXPECT_TRUE(calls.empty());
  body.SetActive(true);
  StepAt(0);
  EXPECT_THAT(calls, ElementsAre("zone enter wolf", "wolf enter zone"));
}

struct ShapeCase {
  const char* name;
  engine::Vector3 boxRotation;
  float x;
  bool overlaps;
};

TEST(PhysicsOverlap, SphereAgainstRotatedBox) {
  const ShapeCase cases[] = {
      {"face", {0, 0, 0}, 1.45f, true},
      {"beyond the face", {0, 0, 0}, 1.55f, false},
      {"corner turned towards", {0, 45, 0}, 1.85f, true},  // half-diagonal 1.414 + 0.5
      {"corner turned beyond", {0, 45, 0}, 1.95f, false},
  };
  for (const auto& c : cases) {
    engine::Engine e;
    auto& box = e.world().CreateGameObject("box");
    box.transform().SetEulerAngles(c.boxRotation);
    auto& bc = box.AddComponent<BoxCollider>(engine::Vector3{2, 2, 2});
    auto& ball = e.world().CreateGameObject("ball");
    ball.transform().SetPosition({c.x, 0, 0});
    auto& sc = ball.AddComponent<SphereCollider>(0.5f);
    EXPECT_EQ(engine::Physics::Overlap(bc, sc), c.overlaps) << c.name;
  }
}

TEST(PhysicsOverlap, RotatedAndScaledBoxes) {
  engine::Engine e;
  auto& a = e.world().CreateGameObject("a");
  auto& ab = a.AddComponent<BoxCollider>(engine::Vector3{1, 1, 1});
  auto& b = e.world().CreateGameObject("b");
  auto& bb = b.AddComponent<BoxCollider>(engine::Vector3{1, 1, 1});
  b.transform().SetEulerAngles({0, 0, 45});  // a corner points at a, 0.707 from b's centre
  b.transform().SetPosition({1.3f, 0, 0});
  EXPECT_FALSE(engine::Physics::Overlap(ab, bb));
  b.transform().SetPosition({1.15f, 0, 0});
  EXPECT_TRUE(engine::Physics::Overlap(ab, bb));
  b.transform().SetEulerAngles({0, 0, 0});  // the flat face is only 0.5 out
  EXPECT_FALSE(engine::Physics::Overlap(ab, bb));
  a.transform().SetLocalScale({3, 3, 3});
  EXPECT_TRUE(engine::Physics::Overlap(ab, bb));
}

}  // namespace

// A still trigger two levels down a hierarchy, overlapping a still body; then one change that takes
// it away from the body, which its next step must see.
struct ShapeChange {
  const char* name;
  void (*apply)(engine::World& w, engine::GameObject& grand, engine::GameObject& parent,
                engine::GameObject& zone);
  const char* next;  // what the zone reports at the next step
};

TEST(PhysicsShapes, AStillTriggerFollowsEveryChangeOfItsChainAndSize) {
  using engine::GameObject;
  using engine::Vector3;
  const ShapeChange cases[] = {
      {"nothing", [](auto&, auto&, auto&, auto&) {}, "zone stay wolf"},
      {"move the grandparent",
       [](auto&, GameObject& g, auto&, auto&) {
         g.transform().SetPosition({5, 0, 0});
       },
       "zone exit wolf"},
      {"scale the grandparent",
       [](auto&, GameObject& g, auto&, auto&) {
         g.transform().SetLocalScale({0.1f, 0.1f, 0.1f});
       },
       "zone exit wolf"},
      {"turn the parent",
       [](auto&, auto&, GameObject& p, auto&) {
         p.transform().SetEulerAngles({0, 180, 0});
       },
       "zone exit wolf"},
      {"move the zone",
       [](auto&, auto&, auto&, GameObject& z) {
         z.transform().Translate({0, 0, 4});
       },
       "zone exit wolf"},
      {"re-parent the zone",
       [](engine::World& w, auto&, auto&, GameObject& z) {
         z.transform().SetParent(&w.Find("far")->transform(), false);
       },
       "zone exit wolf"},
      {"shrink the zone",
       [](auto&, auto&, auto&, GameObject& z) { z.GetComponent<SphereCollider>()->SetRadius(0.1f); },
       "zone exit wolf"},
      {"move the zone's centre",
       [](auto&, auto&, auto&, GameObject& z) {
         z.GetComponent<SphereCollider>()->SetCenter({0, 0, -1.5f});
       },
       "zone exit wolf"},
      {"take away a collider registered before it",
       [](engine::World& w, auto&, auto&, auto&) { w.Find("early")->SetActive(false); }, "zone stay wolf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runner runner;
    runner.SetFrameStep(0.02);
    engine::World& w = runner.engine().world();
    std::vector<std::string> calls;
    w.CreateGameObject("far").transform().SetPosition({0, 9, 0});  // older than the zone's chain
    GameObject& early = w.CreateGameObject("early");
    early.transform().SetPosition({40, 0, 0});
    early.AddComponent<SphereCollider>(1.0f).SetIsTrigger(true);
    GameObject& grand = w.CreateGameObject("grand");
    grand.transform().SetPosition({-1, 0, 0});
    GameObject& parent = w.CreateGameObject("parent", &grand.transform());
    parent.transform().SetLocalPosition({0, 0, 1});
    GameObject& zone = w.CreateGameObject("zone", &parent.transform());
    zone.transform().SetLocalPosition({1, 0, -0.5f});
    zone.AddComponent<SphereCollider>(1.0f).SetIsTrigger(true);
    zone.AddComponent<TriggerLog>(&calls);
    GameObject& body = w.CreateGameObject("wolf");
    body.transform().SetPosition({0.9f, 0, 0.5f});
    body.AddComponent<SphereCollider>(0.25f);
    body.AddComponent<engine::Rigidbody>();
    runner.Frames(2);
    ASSERT_THAT(calls, ElementsAre("zone enter wolf", "zone stay wolf"));
    calls.clear();
    c.apply(w, grand, parent, zone);
    runner.Frame();
    EXPECT_THAT(calls, ElementsAre(c.next));
  }
}
