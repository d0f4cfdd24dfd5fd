#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "support/TestEngine.h"

using engine::Quaternion;
using engine::Vector3;
using testing_support::EngineTest;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quaternion, EulerRoundTripsAndTurnsAxesLikeTheEngine) {
  const Vector3 angles[] = {{0, 90, 0}, {30, 45, 10}, {350, 200, 5}, {10, 0, 270}};
  for (Vector3 a : angles) ExpectNear(Quaternion::Euler(a).eulerAngles(), a, 1e-2f);
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0});
}

TEST(Quaternion, SlerpTakesTheShortArcAndClamps) {
  Quaternion a = Quaternion::Euler(0, 10, 0), b = Quaternion::Euler(0, 350, 0);
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 0, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 0, 1e-2f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.25f), a), 5, 1e-2f);
}

class Transforms : public EngineTest {};

TEST_F(Transforms, ChildFollowsItsParentAndKeepsItsWorldPoseWhenReparented) {
  auto& parent = Make("p");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  auto& child = Make("c", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});
  ExpectNear(child.transform().position(), {11, 0, 0});
  child.transform().SetParent(nullptr);
  ExpectNear(child.transform().position(), {11, 0, 0});
  EXPECT_NEAR(child.transform().eulerAngles().y, 90, 1e-3f);
  child.transform().SetParent(&parent.transform(), false);
  ExpectNear(child.transform().localPosition(), {11, 0, 0});
}

// World values read once, then again after each change above: every change of the chain shows.
TEST_F(Transforms, WorldValuesFollowEveryChangeUpTheChain) {
  auto& grand = Make("g");
  auto& parent = Make("p", &grand.transform());
  auto& child = Make("c", &parent.transform());
  auto& other = Make("o");
  other.transform().SetPosition({0, 5, 0});
  parent.transform().SetLocalPosition({1, 0, 0});
  child.transform().SetLocalPosition({0, 0, 1});
  engine::Transform& t = child.transform();
  ExpectNear(t.position(), {1, 0, 1});
  grand.transform().SetPosition({10, 0, 0});
  ExpectNear(t.position(), {11, 0, 1});
  grand.transform().SetEulerAngles({0, 90, 0});
  ExpectNear(t.position(), {11, 0, -1});
  EXPECT_NEAR(t.eulerAngles().y, 90, 1e-3f);
  parent.transform().SetLocalScale({2, 2, 2});
  ExpectNear(t.position(), {12, 0, -1});
  ExpectNear(t.lossyScale(), {2, 2, 2});
  parent.transform().SetParent(&other.transform(), false);
  ExpectNear(t.position(), {1, 5, 2});
  EXPECT_NEAR(t.eulerAngles().y, 0, 1e-3f);
}

TEST_F(Transforms, LookAtPointsForwardAtTheTarget) {
  auto& a = Make("a");
  a.transform().SetPosition({1, 0, 1});
  a.transform().LookAt(Vector3{1, 0, 5});
  ExpectNear(a.transform().forward(), Vector3::forward());
  a.transform().LookAt(Vector3{-3, 0, 1});
  ExpectNear(a.transform().forward(), {-1, 0, 0});
}

TEST_F(Transforms, ParentActivationDecidesTheChildsHierarchyState) {
  auto& p = Make("p");
  auto& c = Make("c", &p.transform());
  p.SetActive(false);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_FALSE(c.activeInHierarchy());
  c.transform().SetParent(nullptr);
  EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(Transforms, FixedStepsFollowScaledTime) {
  struct Counter : engine::Component {
    int fixed = 0;
    void FixedUpdate(float) override { ++fixed; }
  };
  auto& c = Make("c").AddComponent<Counter>();
  runner().Advance(1.0);
  EXPECT_EQ(c.fixed, 50);
  engine().time().SetTimeScale(0);
  runner().Advance(1.0);
  EXPECT_EQ(c.fixed, 50);
  engine().time().SetTimeScale(0.1f);
  runner().Advance(10.0);
  EXPECT_EQ(c.fixed, 100);
  EXPECT_NEAR(engine().time().unscaledTime(), 12.0, 1e-6);
  EXPECT_NEAR(engine().time().time(), 2.0, 1e-6);
}

TEST_F(Transforms, ClockAdvancesWithUnscaledTimeFromItsStart) {
  using namespace std::chrono;
  auto start = sys_days{year{2026} / 12 / 23} + hours{23} + minutes{59};
  engine().clock().SetUtcNow(time_point_cast<microseconds>(start));
  engine().clock().SetUtcOffset(hours{2});
  engine().time().SetTimeScale(0);
  runner().Advance(90);
  EXPECT_EQ(engine().clock().UtcNow(), start + seconds{90});
  EXPECT_EQ(floor<days>(engine().clock().LocalNow()), sys_days{year{2026} / 12 / 24});
}

TEST(Random, SameSeedSameSequenceAndRangeEnds) {
  engine::Random a(42), b(42);
  bool sawMin = false;
  for (int i = 0; i < 1000; ++i) {
    int v = a.Range(0, 3);
    EXPECT_EQ(v, b.Range(0, 3));
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
    sawMin |= v == 0;
    float f = a.Range(2.0f, 4.0f);
    EXPECT_EQ(f, b.Range(2.0f, 4.0f));
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 4.0f);
  }
  EXPECT_TRUE(sawMin);
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
