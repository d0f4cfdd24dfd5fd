#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "support/TestEngine.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using testing_support::EngineTest;

namespace {

// Counts live instances, so a test can prove a stopped routine's locals were destroyed.
struct Counted {
  static inline int alive = 0;
  Counted() { ++alive; }
  Counted(const Counted&) = delete;
  ~Counted() { --alive; }
};

class Waiter : public engine::Component {
 public:
  bool done = false;
  int steps = 0;

  Routine WaitTwoSeconds() {
    Counted guard;
    co_await Seconds(2);
    done = true;
  }
  Routine EveryFrame() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
  Routine Child() {
    co_await Seconds(1);
    ++steps;
  }
  Routine Parent() {
    co_await Child();
    co_await Child();
    done = true;
  }
  Routine Throws() {
    co_await NextFrame();
    throw std::runtime_error("bad routine");
  }
};

class Routines : public EngineTest {
 protected:
  Waiter& waiter = Make("w").AddComponent<Waiter>();
};

TEST_F(Routines, TwoSecondWaitAtNormalSpeed) {
  waiter.StartCoroutine(waiter.WaitTwoSeconds());
  runner().Frames(119);  // 1.983 s
  EXPECT_FALSE(waiter.done);
  runner().Frame();  // crossing 2.0 s here
  EXPECT_TRUE(waiter.done);
}

TEST_F(Routines, ScaledWaitNeverEndsWhileTimeStandsStill) {
  engine().time().SetTimeScale(0);
  waiter.StartCoroutine(waiter.WaitTwoSeconds());
  runner().Advance(60);
  EXPECT_FALSE(waiter.done);
}

TEST_F(Routines, ScaledWaitRunsTenTimesSlowerAtATenth) {
  engine().time().SetTimeScale(0.1f);
  waiter.StartCoroutine(waiter.WaitTwoSeconds());
  runner().Advance(19.9);
  EXPECT_FALSE(waiter.done);
  runner().Advance(0.1);
  EXPECT_TRUE(waiter.done);
}

TEST_F(Routines, RealSecondsIgnoreTheTimeScale) {
  bool done = false;
  struct R : engine::Component {
    Routine Go(bool* d) {
      co_await engine::RealSeconds(1);
      *d = true;
    }
  };
  auto& r = Make("r").AddComponent<R>();
  engine().time().SetTimeScale(0);
  r.StartCoroutine(r.Go(&done));
  runner().Advance(1);
  EXPECT_TRUE(done);
}

TEST_F(Routines, DeactivatingTheObjectStopsTheRoutineAndFreesItsFrame) {
  waiter.StartCoroutine(waiter.WaitTwoSeconds());
  EXPECT_EQ(Counted::alive, 1);
  runner().Advance(1);
  waiter.gameObject().SetActive(false);
  runner().Frame();
  EXPECT_EQ(Counted::alive, 0);
  waiter.gameObject().SetActive(true);
  runner().Advance(3);
  EXPECT_FALSE(waiter.done);
  EXPECT_EQ(engine().scheduler().runningCount(), 0u);
}

TEST_F(Routines, DestroyingTheObjectStopsItsRoutines) {
  waiter.StartCoroutine(waiter.WaitTwoSeconds());
  world().Destroy(waiter.gameObject());
  runner().Frame();
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(engine().scheduler().runningCount(), 0u);
}

TEST_F(Routines, StoppingTwiceIsStoppingOnce) {
  auto h = waiter.StartCoroutine(waiter.EveryFrame());
  EXPECT_EQ(waiter.steps, 1);  // runs at once up to its first wait
  runner().Frames(2);
  EXPECT_EQ(waiter.steps, 3);
  waiter.StopCoroutine(h);
  waiter.StopCoroutine(h);
  runner().Frames(2);
  EXPECT_EQ(waiter.steps, 3);
  EXPECT_FALSE(engine().scheduler().IsRunning(h));
}

TEST_F(Routines, StartingOnAnInactiveObjectDoesNothing) {
  waiter.gameObject().SetActive(false);
  auto h = waiter.StartCoroutine(waiter.EveryFrame());
  EXPECT_FALSE(h);
  EXPECT_EQ(waiter.steps, 0);
  EXPECT_TRUE(log().Contains("Coroutine couldn't be started because the game object 'w' is inactive!"));
}

TEST_F(Routines, NestedRoutinesRunInSequence) {
  waiter.StartCoroutine(waiter.Parent());
  runner().Advance(1);
  EXPECT_EQ(waiter.steps, 1);
  EXPECT_FALSE(waiter.done);
  runner().Advance(1);
  EXPECT_EQ(waiter.steps, 2);
  EXPECT_TRUE(waiter.done);
}

TEST_F(Routines, UntilEndsOnTheFirstFrameItsConditionHolds) {
  bool open = false, passed = false;
  struct R : engine::Component {
    Routine Go(bool* open, bool* passed) {
      co_await engine::Until([open] { return *open; });
      *passed = true;
    }
  };
  auto& r = Make("r").AddComponent<R>();
  r.StartCoroutine(r.Go(&open, &passed));
  runner().Frames(3);
  EXPECT_FALSE(passed);
  open = true;
  runner().Frame();
  EXPECT_TRUE(passed);
}

TEST_F(Routines, RoutineStartedFromARoutineRunsToo) {
  struct R : engine::Component {
    int inner = 0;
    Routine Inner() {
      ++inner;
      co_await NextFrame();
      ++inner;
    }
    Routine Outer() {
      co_await NextFrame();
      StartCoroutine(Inner());
    }
  };
  auto& r = Make("r").AddComponent<R>();
  r.StartCoroutine(r.Outer());
  runner().Frame();
  EXPECT_EQ(r.inner, 1);
  runner().Frame();
  EXPECT_EQ(r.inner, 2);
}

TEST_F(Routines, ExceptionStopsOnlyThatRoutine) {
  waiter.StartCoroutine(waiter.Throws());
  waiter.StartCoroutine(waiter.EveryFrame());
  runner().Frames(3);
  EXPECT_TRUE(log().Contains("Routine stopped by an exception: bad routine"));
  EXPECT_EQ(waiter.steps, 4);
}

TEST_F(Routines, InvokeFiresOnceAfterItsDelayAndCanBeCancelled) {
  int fired = 0, repeated = 0;
  waiter.Invoke(0.5, [&] { ++fired; });
  waiter.InvokeRepeating(0.25, 0.25, [&] { ++repeated; }, "tick");
  runner().Advance(1.0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(repeated, 4);
  EXPECT_TRUE(waiter.IsInvoking("tick"));
  waiter.CancelInvoke("tick");
  runner().Advance(1.0);
  EXPECT_EQ(repeated, 4);
  EXPECT_FALSE(waiter.IsInvoking());
}

TEST_F(Routines, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  struct R : engine::Component {
    std::vector<std::string>* out;
    explicit R(std::vector<std::string>* o) : out(o) {}
    void LateUpdate(float) override { out->push_back("late"); }
    Routine Go() {
      co_await NextFrame();
      out->push_back("frame");
      co_await engine::EndOfFrame();
      out->push_back("end");
    }
  };
  std::vector<std::string> seen;
  auto& r = Make("r").AddComponent<R>(&seen);
  r.StartCoroutine(r.Go());
  runner().Frame();
  EXPECT_EQ(seen, (std::vector<std::string>{"frame", "late", "end"}));
}

}  // namespace
