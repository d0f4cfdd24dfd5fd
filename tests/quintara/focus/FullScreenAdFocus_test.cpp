#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../launch/LaunchFixture.h"

using quintara::Placeholders;
using quintara_testing::LaunchTest;

namespace {

// The networks themselves take the app's focus while a full-screen ad is up: no test sets it.
class FullScreenAdFocus : public LaunchTest {
 protected:
  void LaunchIntoMenu() {
    Launch(1);
    ASSERT_TRUE(RunUntilMenu(30)) << LogText();
    ASSERT_TRUE(runner().RunUntil([this] { return !q->pauseOpenAds; }, 30));
    runner().Advance(1);
  }
  bool Covered() { return engine().application().covered(); }
  // The lines logged since line `from` that contain `text`, in order.
  std::vector<std::string> Since(std::size_t from, const std::vector<std::string>& texts) const {
    std::vector<std::string> out;
    const auto& lines = log().lines();
    for (std::size_t i = from; i < lines.size(); ++i)
      for (const std::string& t : texts)
        if (lines[i].text.find(t) != std::string::npos) out.push_back(t);
    return out;
  }
};

TEST_F(FullScreenAdFocus, AnInterstitialsOpenAndCloseReachTheFocusHandlerWhileTheGameStandsStill) {
  LaunchIntoMenu();
  const std::size_t shownBefore = sim.ledger->entries().size();
  const std::size_t from = log().lines().size();
  const std::vector<std::string> focus = {"The App is in Bckground", "The App is No Longer in Bckground",
                                          "Cannot Show Open Ads because they are Temporarily Disabled."};
  ASSERT_TRUE(q->ShowInterestitial(Placeholders::Default, "Default", nullptr)) << LogText();
  ASSERT_TRUE(runner().RunUntil([this] { return Covered(); }, 2));
  EXPECT_EQ(Since(from, focus), std::vector<std::string>{focus[0]});
  const double gameAtOpen = engine().time().time();

  ASSERT_TRUE(runner().RunUntil([this] { return !Covered(); }, 30));
  EXPECT_DOUBLE_EQ(engine().time().time(), gameAtOpen);
  EXPECT_FLOAT_EQ(engine().time().timeScale(), 1);
  EXPECT_EQ(Since(from, focus), focus);
  ASSERT_EQ(sim.ledger->entries().size(), shownBefore + 1);
  const sim::AdLedger::Entry& ad = sim.ledger->entries().back();
  EXPECT_EQ(ad.format, sim::AdLedger::Format::Interstitial);
  EXPECT_NEAR(ad.closedAt - ad.openedAt, 5, 1e-6);  // the predictable networks' five seconds
  // Back in the game, the return shows no open ad: the interstitial's own pause holds.
  runner().Advance(2);
  EXPECT_EQ(sim.ledger->entries().size(), shownBefore + 1);
  EXPECT_TRUE(q->pauseOpenAds);
}

}  // namespace
