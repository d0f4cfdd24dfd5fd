#include "engine/Runner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/CaseNames.h"
#include "support/TestEngine.h"

namespace {

using ::testing::ElementsAre;
using testing_support::PrintTo;  // cases print as their names

// Counts what the game's loop gives it, and hears focus changes.
class Ticked : public engine::Component {
 public:
  int updates = 0, fixedSteps = 0;
  std::vector<std::string> focus;

 protected:
  void Update(float) override { ++updates; }
  void FixedUpdate(float) override { ++fixedSteps; }
  void OnApplicationPause(bool p) override { focus.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { focus.push_back(f ? "focus" : "blur"); }
};

engine::Routine AfterGameSeconds(double s, bool* done) {
  co_await engine::Seconds(s);
  *done = true;
}
engine::Routine AfterRealSeconds(double s, bool* done) {
  co_await engine::RealSeconds(s);
  *done = true;
}
// An outside service's answer: notes the real time it came at.
engine::Routine Answer(const engine::Time& time, double s, std::vector<double>* at) {
  co_await engine::RealSeconds(s);
  at->push_back(time.unscaledTime());
}

class Covered : public testing_support::EngineTest {
 protected:
  Covered() : ticked(Make("game").AddComponent<Ticked>()) { runner().Frame(); }
  engine::Application& app() { return engine().application(); }
  engine::Scheduler& scheduler() { return engine().scheduler(); }
  Ticked& ticked;
};

// The two ways the app stands still: an ad covers it, or the player is away from it.
struct StillCase {
  const char* name;
  void (*begin)(engine::Application&);
  void (*end)(engine::Application&);
};

class StandingStill : public Covered, public ::testing::WithParamInterface<StillCase> {};

TEST_P(StandingStill, NothingInTheGameTicksWhileRealTimeTheClockAndTheAnswersGoOn) {
  bool gameWait = false, realWait = false, invoked = false;
  (void)scheduler().Start(&ticked, AfterGameSeconds(1, &gameWait));
  (void)scheduler().Start(&ticked, AfterRealSeconds(1, &realWait));
  scheduler().Invoke(&ticked, "call", 1, 0, [&] { invoked = true; });
  std::vector<double> answers;
  const double start = engine().time().unscaledTime();
  (void)scheduler().StartAnswer(Answer(engine().time(), 3, &answers));
  const auto clockBefore = engine().clock().UtcNow();
  const double gameBefore = engine().time().time();
  const int framesBefore = engine().time().frameCount(), updatesBefore = ticked.updates;
  const int fixedBefore = ticked.fixedSteps;

  GetParam().begin(app());
  EXPECT_TRUE(app().standsStill());
  runner().Advance(30);

  EXPECT_DOUBLE_EQ(engine().time().time(), gameBefore);
  EXPECT_EQ(engine().time().frameCount(), framesBefore);
  EXPECT_EQ(ticked.updates, updatesBefore);
  EXPECT_EQ(ticked.fixedSteps, fixedBefore);
  EXPECT_FALSE(gameWait);
  EXPECT_FALSE(realWait);
  EXPECT_FALSE(invoked);
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
  EXPECT_NEAR(engine().time().unscaledTime() - start, 30, 1e-6);
  EXPECT_EQ(std::chrono::round<std::chrono::seconds>(engine().clock().UtcNow() - clockBefore),
            std::chrono::seconds{30});
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NEAR(answers[0] - start, 3, 1e-6);  // at its own time, not at a frame's

  GetParam().end(app());
  runner().Frame();
  EXPECT_EQ(ticked.updates, updatesBefore + 1);
  EXPECT_TRUE(realWait);   // its real second has long passed
  EXPECT_FALSE(gameWait);  // game time has moved by one frame only
  runner().Advance(1);
  EXPECT_TRUE(gameWait);
  EXPECT_TRUE(invoked);
}

INSTANTIATE_TEST_SUITE_P(Ways, StandingStill,
                         ::testing::Values(StillCase{"UnderAnAd", [](engine::Application& a) { a.Cover(); },
                                                     [](engine::Application& a) { a.Uncover(); }},
                                           StillCase{"AwayFromTheApp",
                                                     [](engine::Application& a) { a.SetFocus(false); },
                                                     [](engine::Application& a) { a.SetFocus(true); }}),
                         testing_support::CaseName);

// Covers and the absence are counted apart: the focus goes once, when the first of them begins,
// and comes back once, when the last ends. Each step lists what the components heard with it.
struct OverlapCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> steps;  // cover / uncover / leave / return, heard
};

class Overlaps : public Covered, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, FocusGoesWithTheFirstAndComesBackWithTheLast) {
  for (const auto& [step, heard] : GetParam().steps) {
    const std::size_t before = ticked.focus.size();
    if (step == "cover") app().Cover();
    if (step == "uncover") app().Uncover();
    if (step == "leave") app().SetFocus(false);
    if (step == "return") app().SetFocus(true);
    std::string got;
    for (std::size_t i = before; i < ticked.focus.size(); ++i)
      got += (got.empty() ? "" : " ") + ticked.focus[i];
    EXPECT_EQ(got, heard) << "at " << step;
  }
  EXPECT_TRUE(app().isFocused());
}

INSTANTIATE_TEST_SUITE_P(
    Orders, Overlaps,
    ::testing::Values(
        OverlapCase{"TheAdClosesWhileAway",
                    {{"cover", "pause blur"}, {"leave", ""}, {"uncover", ""}, {"return", "resume focus"}}},
        OverlapCase{"ThePlayerIsBackBeforeTheAdCloses",
                    {{"cover", "pause blur"}, {"leave", ""}, {"return", ""}, {"uncover", "resume focus"}}},
        OverlapCase{"AnAdOverTheAwayApp",
                    {{"leave", "pause blur"}, {"cover", ""}, {"uncover", ""}, {"return", "resume focus"}}},
        OverlapCase{"LeavingTwiceIsOneAbsence",
                    {{"leave", "pause blur"}, {"leave", ""}, {"return", "resume focus"}, {"return", ""}}}),
    testing_support::CaseName);

TEST_F(Covered, FocusGoesWithTheFirstCoverAndComesBackWithTheLast) {
  app().Cover();
  app().Cover();  // an ad over an ad
  app().Uncover();
  EXPECT_TRUE(app().covered());
  EXPECT_FALSE(app().isFocused());
  app().Uncover();
  app().Uncover();  // one too many changes nothing
  EXPECT_FALSE(app().covered());
  EXPECT_THAT(ticked.focus, ElementsAre("pause", "blur", "resume", "focus"));
}

TEST_F(Covered, RunUntilJumpsFromAnswerToAnswerAndFramesKeepTheirLength) {
  std::vector<double> answers;
  const double start = engine().time().unscaledTime();
  (void)scheduler().StartAnswer(Answer(engine().time(), 10.004, &answers));
  (void)scheduler().StartAnswer(Answer(engine().time(), 25.001, &answers));
  app().Cover();
  runner().Frames(6);  // a frame's worth of real time each, answers or not
  EXPECT_NEAR(engine().time().unscaledTime() - start, 0.1, 1e-9);
  EXPECT_TRUE(runner().RunUntil([&] { return answers.size() == 2; }, 60));
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_NEAR(answers[0] - start, 10.004, 1e-6);
  EXPECT_NEAR(answers[1] - start, 25.001, 1e-6);
  EXPECT_NEAR(engine().time().unscaledTime() - start, 25.001, 1e-6);
  // With nothing left to answer, a timeout is a timeout.
  EXPECT_FALSE(runner().RunUntil([] { return false; }, 5));
  EXPECT_NEAR(engine().time().unscaledTime() - start, 30.001, 1e-6);
}

// The platform gives the app its focus once the first scene is up, after that scene's Start calls,
// and only then.
TEST(LaunchFocus, TheFirstFrameWithTheFirstSceneBringsTheFocusOnce) {
  engine::Runner runner;
  engine::Engine& e = runner.engine();
  Ticked* ticked = nullptr;
  e.scenes().SetBuildList({{"Splash", [&ticked](engine::Engine& en) {
                              ticked = &en.world().CreateGameObject("game").AddComponent<Ticked>();
                            }}});
  runner.Frame();
  e.scenes().LoadScene(0);
  runner.Frame();  // the scene is built at the end of this frame
  ASSERT_NE(ticked, nullptr);
  EXPECT_TRUE(ticked->focus.empty());
  runner.Frame();
  EXPECT_THAT(ticked->focus, ElementsAre("resume", "focus"));
  EXPECT_EQ(ticked->updates, 1);  // its Start and the focus came before its first Update
  e.scenes().LoadScene(0);        // a later scene does not bring it again
  runner.Frames(3);
  EXPECT_TRUE(ticked->focus.empty());
  EXPECT_GT(ticked->updates, 0);
}

}  // namespace
