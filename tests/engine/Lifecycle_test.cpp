#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "support/TestEngine.h"

using engine::GameObject;
using engine::Ref;
using testing::ElementsAre;
using testing_support::EngineTest;
using testing_support::Recorder;

namespace {

class Lifecycle : public EngineTest {
 protected:
  std::vector<std::string> calls;
};

TEST_F(Lifecycle, ActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
  Make("a").AddComponent<Recorder>(&calls);
  EXPECT_THAT(calls, ElementsAre("c.Awake", "c.OnEnable"));
  calls.clear();
  runner().SetFrameStep(0.01);  // first frame has no fixed step: Start comes before Update
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("c.Start", "c.Update", "c.LateUpdate"));
}

TEST_F(Lifecycle, StartComesBeforeTheFirstFixedUpdateWhenThatIsFirst) {
  Make("a").AddComponent<Recorder>(&calls);
  calls.clear();
  runner().SetFrameStep(0.02);
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"));
}

TEST_F(Lifecycle, InactiveObjectGetsNoCallsUntilActivated) {
  GameObject& parent = Make("parent");
  parent.SetActive(false);
  GameObject& child = Make("child", &parent.transform());
  child.AddComponent<Recorder>(&calls);
  runner().Frames(3);
  EXPECT_TRUE(calls.empty());

  parent.SetActive(true);
  EXPECT_THAT(calls, ElementsAre("c.Awake", "c.OnEnable"));
  calls.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_THAT(calls, ElementsAre("c.OnDisable", "c.OnEnable"));  // Awake only once
}

TEST_F(Lifecycle, DisabledComponentWakesButNeitherEnablesNorUpdates) {
  GameObject& a = Make("a");
  a.SetActive(false);
  auto& r = a.AddComponent<Recorder>(&calls);
  r.SetEnabled(false);
  a.SetActive(true);
  runner().Frames(2);
  EXPECT_THAT(calls, ElementsAre("c.Awake"));
  calls.clear();
  r.SetEnabled(true);
  runner().SetFrameStep(0.01);
  runner().Frame();
  EXPECT_THAT(calls, ElementsAre("c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update", "c.LateUpdate"));
}

TEST_F(Lifecycle, BatchWakesEveryObjectOnlyOnceAllExist) {
  {
    engine::Batch batch(world());
    GameObject& a = Make("a");
    a.AddComponent<Recorder>(&calls, "a");
    Make("b", &a.transform()).AddComponent<Recorder>(&calls, "b");
    EXPECT_TRUE(calls.empty());
  }
  EXPECT_THAT(calls, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
}

TEST_F(Lifecycle, InstantiateCopiesTheTreeAndWakesTheCopies) {
  GameObject& tpl = Make("Meat");
  tpl.SetTag("Meat");
  tpl.AddComponent<Recorder>(&calls, "root");
  Make("Bone", &tpl.transform()).AddComponent<Recorder>(&calls, "child");
  tpl.SetActive(false);  // a template kept out of play
  calls.clear();

  GameObject& parent = Make("Holder");
  parent.transform().SetPosition({10, 0, 0});
  tpl.SetActive(true);
  calls.clear();
  GameObject& copy = world().Instantiate(tpl, {1, 2, 3}, engine::Quaternion::Euler(0, 90, 0), &parent.transform());
  EXPECT_EQ(copy.name(), "Meat(Clone)");
  EXPECT_EQ(copy.tag(), "Meat");
  EXPECT_EQ(copy.transform().parent(), &parent.transform());
  EXPECT_NEAR(copy.transform().position().x, 1, 1e-5);
  EXPECT_NEAR(copy.transform().eulerAngles().y, 90, 1e-3);
  ASSERT_EQ(copy.transform().childCount(), 1u);
  EXPECT_EQ(copy.transform().GetChild(0).gameObject().name(), "Bone");
  EXPECT_THAT(calls, ElementsAre("root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"));
}

TEST_F(Lifecycle, DestroyRunsAtTheEndOfTheFrameAndNullsReferences) {
  GameObject& a = Make("a");
  GameObject& child = Make("child", &a.transform());
  auto& r = a.AddComponent<Recorder>(&calls);
  Ref<GameObject> ref = &a;
  Ref<GameObject> childRef = &child;
  Ref<Recorder> compRef = &r;
  runner().Frame();
  calls.clear();

  world().Destroy(a);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  EXPECT_TRUE(a.destroying());
  runner().Frame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_THROW((void)ref->name(), engine::MissingReference);
  EXPECT_THAT(calls, ElementsAre("c.FixedUpdate", "c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"));
}

TEST_F(Lifecycle, DelayedDestroyCountsGameTime) {
  GameObject& a = Make("a");
  Ref<GameObject> ref = &a;
  world().Destroy(a, 1.0);
  runner().Advance(0.95);
  EXPECT_TRUE(ref);
  engine().time().SetTimeScale(0);
  runner().Advance(5);
  EXPECT_TRUE(ref);
  engine().time().SetTimeScale(1);
  runner().Advance(0.1);
  EXPECT_FALSE(ref);
}

// A component that destroys its own object from Update, and one that makes new objects there.
class SelfDestroyer : public engine::Component {
 public:
  explicit SelfDestroyer(std::vector<std::string>* spawnedCalls) : spawnedCalls_(spawnedCalls) {}

 protected:
  void Update(float) override {
    Destroy(gameObject());
    engine().world().CreateGameObject("spawned").AddComponent<Recorder>(spawnedCalls_);
  }

 private:
  std::vector<std::string>* spawnedCalls_;
};

TEST_F(Lifecycle, ObjectMayDestroyItselfAndSpawnFromItsOwnCallback) {
  Ref<SelfDestroyer> ref = &Make("self").AddComponent<SelfDestroyer>(&calls);
  runner().Frame();
  EXPECT_FALSE(ref);
  ASSERT_NE(world().Find("spawned"), nullptr);
  EXPECT_THAT(calls, ElementsAre("c.Awake", "c.OnEnable"));  // woke at once; starts next frame
}

class Thrower : public engine::Component {
 protected:
  void Update(float) override { throw std::runtime_error("boom"); }
};

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Make("bad").AddComponent<Thrower>();
  Make("good").AddComponent<Recorder>(&calls);
  runner().Frame();
  EXPECT_TRUE(log().Contains("Update of a component on 'bad' failed: boom"));
  EXPECT_THAT(calls, testing::Contains("c.Update"));
}

class FocusRecorder : public engine::Component {
 public:
  std::vector<std::string> seen;

 protected:
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
  void OnApplicationQuit() override { seen.push_back("quit"); }
};

TEST_F(Lifecycle, FocusAndQuitReachActiveComponents) {
  auto& f = Make("f").AddComponent<FocusRecorder>();
  engine().application().SetFocus(false);
  engine().application().SetFocus(true);
  engine().application().Quit();
  engine().application().Quit();
  EXPECT_THAT(f.seen, ElementsAre("pause", "blur", "resume", "focus", "quit"));
  EXPECT_TRUE(runner().quit());
}

TEST_F(Lifecycle, FindQueriesSkipInactiveUnlessAsked) {
  GameObject& a = Make("Panel");
  a.SetTag("Player");
  a.AddComponent<Recorder>(&calls);
  a.SetActive(false);
  EXPECT_EQ(world().Find("Panel"), nullptr);
  EXPECT_EQ(world().Find("Panel", true), &a);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<Recorder>(true), nullptr);
  a.SetActive(true);
  EXPECT_EQ(world().FindWithTag("Player"), &a);
  EXPECT_EQ(world().FindObjectsOfType<Recorder>().size(), 1u);
}

}  // namespace
