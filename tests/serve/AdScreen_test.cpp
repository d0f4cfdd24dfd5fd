#include "serve/AdScreen.h"

#include <gtest/gtest.h>

#include <optional>

#include "sim/Install.h"
#include "support/TestEngine.h"

namespace {

using Outcome = sim::ShowPlan::Outcome;
using Format = sim::AdLedger::Format;

class AdScreenTest : public testing_support::EngineTest {
 protected:
  // The screen leaves the networks before the engine that holds them goes.
  void TearDown() override {
    screen_.reset();
    EngineTest::TearDown();
  }

  sim::Simulation s = sim::Install(engine());
  std::optional<serve::AdScreen> screen_{std::in_place, engine(), s};
  serve::AdScreen& screen = *screen_;
  std::optional<Outcome> ended;
  int taps = 0;

  void Open(Format format, double seconds) {
    screen.Opened(
        {sim::AdLedger::Network::AdMob, format, seconds, format == Format::Rewarded}, [this] { ++taps; },
        [this](Outcome o) { ended = o; });
  }
  void Wait(double seconds) {
    engine().Step(seconds);
    screen.Tick();
  }
};

TEST_F(AdScreenTest, AnAdLeftAloneEndsAtItsLengthWatchedOrTappedWhenClicked) {
  Open(Format::Rewarded, 15);
  Wait(14.9);
  EXPECT_FALSE(ended);
  EXPECT_NE(screen.Line().find(R"("left":0.1)"), std::string::npos) << screen.Line();
  Wait(0.2);
  EXPECT_EQ(ended, Outcome::Watched);
  EXPECT_FALSE(screen.up());
  EXPECT_EQ(screen.Line(), R"({"k":"fs","up":0})");

  ended.reset();
  Open(Format::Interstitial, 10);
  screen.TapAd();
  screen.TapAd();  // one visit to the advertiser
  EXPECT_EQ(taps, 1);
  Wait(10);
  EXPECT_EQ(ended, Outcome::Tapped);
}

// A rewarded ad may be closed at once (no reward); an interstitial only after its first seconds.
TEST_F(AdScreenTest, TheCloseButtonFollowsTheFormat) {
  Open(Format::Interstitial, 15);
  Wait(serve::AdScreen::kInterstitialCloseAfter - 0.5);
  EXPECT_NE(screen.Line().find(R"("close":0)"), std::string::npos);
  EXPECT_FALSE(screen.CloseAd());
  EXPECT_FALSE(ended);
  Wait(0.5);
  EXPECT_TRUE(screen.CloseAd());
  EXPECT_EQ(ended, Outcome::ClosedEarly);

  ended.reset();
  Open(Format::Rewarded, 15);
  EXPECT_TRUE(screen.CloseAd());
  EXPECT_EQ(ended, Outcome::ClosedEarly);
  EXPECT_FALSE(screen.CloseAd());  // nothing is up any more
}

}  // namespace
