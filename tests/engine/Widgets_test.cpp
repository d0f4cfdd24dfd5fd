#include <gtest/gtest.h>

#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/NavMeshAgent.h"
#include "engine/PlayableDirector.h"
#include "engine/Slider.h"
#include "support/TestEngine.h"

using engine::Vector3;
using testing_support::EngineTest;

namespace {

class Widgets : public EngineTest {};

TEST_F(Widgets, ButtonClicksOnlyWhenInteractableAndShown) {
  auto& b = Make("Next").AddComponent<engine::Button>();
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(b.Press());
  b.SetInteractable(false);
  EXPECT_FALSE(b.Press());
  b.SetInteractable(true);
  b.gameObject().SetActive(false);
  EXPECT_FALSE(b.Press());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, ListenerMayClearItsOwnEvent) {
  engine::Event<> e;
  int calls = 0;
  e.AddListener([&] {
    ++calls;
    e.RemoveAllListeners();
    e.AddListener([&] { calls += 10; });
  });
  e.AddListener([&] { ++calls; });
  e.Invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(e.listenerCount(), 0u);
}

TEST_F(Widgets, FillAndSliderStayInRange) {
  auto& img = Make("bar").AddComponent<engine::Image>();
  img.SetFillAmount(1.4f);
  EXPECT_EQ(img.fillAmount(), 1.0f);
  img.SetFillAmount(-0.2f);
  EXPECT_EQ(img.fillAmount(), 0.0f);
  auto& s = Make("s").AddComponent<engine::Slider>();
  s.SetRange(0, 100);
  s.SetValue(150);
  EXPECT_EQ(s.value(), 100);
  EXPECT_EQ(s.normalizedValue(), 1.0f);
}

TEST_F(Widgets, AnimatorKeepsParametersAndCountsTriggers) {
  auto& a = Make("wolf").AddComponent<engine::Animator>();
  a.SetBool("IsRun", true);
  a.SetTrigger("Eat");
  a.SetTrigger("Eat");
  a.ResetTrigger("Eat");
  EXPECT_TRUE(a.GetBool("IsRun"));
  EXPECT_FALSE(a.GetBool("die"));
  EXPECT_FALSE(a.IsTriggerSet("Eat"));
  EXPECT_EQ(a.triggerCount("Eat"), 2);
  a.SetCurrentState("Attack", 1.25f);
  EXPECT_EQ(a.GetCurrentAnimatorStateInfo(0).length, 1.25f);
}

TEST_F(Widgets, DirectorStopsAfterItsDurationOfGameTime) {
  auto& d = Make("cut").AddComponent<engine::PlayableDirector>();
  d.SetDuration(2);
  int stopped = 0;
  d.stopped.AddListener([&] { ++stopped; });
  d.Play();
  runner().Advance(1.9);
  EXPECT_EQ(stopped, 0);
  runner().Advance(0.2);
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(d.state(), engine::PlayableDirector::State::Paused);
}

TEST_F(Widgets, AgentWalksAStraightLineAndStopsShort) {
  auto& go = Make("deer");
  auto& agent = go.AddComponent<engine::NavMeshAgent>();
  agent.SetSpeed(2);
  agent.SetStoppingDistance(0.5f);
  agent.SetDestination({6, 0, 0});
  EXPECT_TRUE(agent.pathPending());
  runner().Frame();
  EXPECT_FALSE(agent.pathPending());
  EXPECT_NEAR(agent.remainingDistance(), 6, 1e-4);
  runner().Advance(1);
  EXPECT_NEAR(go.transform().position().x, 2, 0.05);
  EXPECT_NEAR(agent.velocity().magnitude(), 2, 1e-3);
  EXPECT_NEAR(go.transform().forward().x, 1, 1e-4);
  runner().Advance(5);
  EXPECT_NEAR(go.transform().position().x, 5.5, 1e-3);
  EXPECT_NEAR(agent.remainingDistance(), 0.5, 1e-3);
  EXPECT_EQ(agent.velocity().magnitude(), 0);
}

TEST_F(Widgets, RelativeTweenStartsNextFrameFromWhereTheTargetIs) {
  auto& strip = Make("strip");
  strip.transform().SetLocalPosition({100, 5, 0});
  std::vector<std::string> events;
  engine()
      .tweens()
      .MoveLocalX(strip.transform(), -2500, 0.5f)
      .SetRelative()
      .SetEase(engine::Ease::OutBack)
      .OnStart([&] { events.push_back("start"); })
      .OnComplete([&] { events.push_back("complete"); });
  strip.transform().SetLocalPosition({200, 5, 0});  // moved before the tween's first frame
  runner().Frame();
  EXPECT_EQ(events, std::vector<std::string>{"start"});
  runner().Advance(0.25);
  EXPECT_LT(strip.transform().localPosition().x, 200);
  runner().Advance(0.3);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_FLOAT_EQ(strip.transform().localPosition().x, -2300);
  EXPECT_FLOAT_EQ(strip.transform().localPosition().y, 5);
  EXPECT_EQ(engine().tweens().activeCount(), 0u);
}

TEST_F(Widgets, ChainedScalePulseAndOutBackOvershoot) {
  auto& bar = Make("bar");
  auto& tw = engine().tweens();
  tw.Scale(bar.transform(), 1.1f, 0.3f).SetEase(engine::Ease::OutQuad).OnComplete([&] {
    tw.Scale(bar.transform(), 1.0f, 0.2f);
  });
  runner().Advance(0.3);
  EXPECT_FLOAT_EQ(bar.transform().localScale().x, 1.1f);
  runner().Advance(0.25);
  EXPECT_FLOAT_EQ(bar.transform().localScale().y, 1.0f);
  EXPECT_GT(engine::Evaluate(engine::Ease::OutBack, 0.7f), 1.0f);
  EXPECT_FLOAT_EQ(engine::Evaluate(engine::Ease::OutBack, 1.0f), 1.0f);
}

}  // namespace
