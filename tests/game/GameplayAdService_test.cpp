#include <gtest/gtest.h>

#include <stdexcept>

#include "game/GameTest.h"

using game::AdMobAdPosition;
using game::AdsManagerWrapper;
using game::MaxAdViewPosition;
using game_testing::GameTest;

namespace {

class GameplayAdService : public GameTest {};

TEST_F(GameplayAdService, SecondServiceInALaterSceneDestroysItself) {
  UseBuildList();
  auto& first = Make("Ads").AddComponent<AdsManagerWrapper>();
  engine().scenes().SetBuilder(1, [](engine::Engine& e) {
    e.world().CreateGameObject("Ads again").AddComponent<AdsManagerWrapper>();
  });
  engine().scenes().LoadScene(1);
  runner().Frames(2);

  EXPECT_EQ(AdsManagerWrapper::Instance.get(), &first);
  EXPECT_EQ(world().FindObjectsOfType<AdsManagerWrapper>(true).size(), 1u);
  EXPECT_EQ(world().Find("Ads again", true), nullptr);
  EXPECT_NE(first.backend(), nullptr) << "the service records requests until a backend is bound";
}

TEST_F(GameplayAdService, ForwardsEachRequestWithItsPositions) {
  auto& rec = MakeAdService();
  auto& ads = *AdsManagerWrapper::Instance;
  ads.ShowInterstitial();
  ads.ShowRectBanner(AdMobAdPosition::BottomRight, MaxAdViewPosition::BottomRight);
  ads.HideRectBanner();
  ads.HideBanner();

  ASSERT_EQ(rec.calls().size(), 4u);
  EXPECT_EQ(rec.calls()[0].kind, Kind::Interstitial);
  EXPECT_EQ(rec.calls()[1].kind, Kind::ShowRectBanner);
  EXPECT_EQ(static_cast<int>(rec.calls()[1].admobPosition), 5);
  EXPECT_EQ(static_cast<int>(rec.calls()[1].maxPosition), 8);
  EXPECT_EQ(rec.calls()[2].kind, Kind::HideRectBanner);
  EXPECT_EQ(rec.calls()[3].kind, Kind::HideBanner);
  EXPECT_FALSE(rec.rectBannerUp());
}

TEST_F(GameplayAdService, HidingWhatIsNotUpChangesNothing) {
  auto& rec = MakeAdService();
  AdsManagerWrapper::Instance->HideRectBanner();
  AdsManagerWrapper::Instance->HideBanner();
  EXPECT_FALSE(rec.rectBannerUp());
  EXPECT_TRUE(log().lines().empty());
}

TEST_F(GameplayAdService, RewardRunsOnceOnTheNextFrameOnlyWhenTheVideoCompletes) {
  struct Case {
    Outcome outcome;
    int rewards;
  };
  for (Case c :
       {Case{Outcome::Completed, 1}, Case{Outcome::NotCompleted, 0}, Case{Outcome::Unavailable, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    game::ResetStatics();
    auto& rec = MakeAdService();
    rec.SetRewardedOutcome(c.outcome);
    int rewards = 0;
    AdsManagerWrapper::Instance->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(rewards, 0) << "never within the request";
    runner().Frame();
    EXPECT_EQ(rewards, c.rewards);
    runner().Frames(10);
    EXPECT_EQ(rewards, c.rewards);
    EXPECT_EQ(rec.Count(Kind::RewardedVideo), 1u);
  }
}

class ThrowingBackend final : public game::AdsBackend {
 public:
  int calls = 0;
  void ShowInterstitial() override {
    ++calls;
    throw std::runtime_error("network gone");
  }
  void ShowRewardedVideo(std::function<void()>) override { ++calls; }
  void HideBanner() override { ++calls; }
  void ShowRectBanner(AdMobAdPosition, MaxAdViewPosition) override { ++calls; }
  void HideRectBanner() override { ++calls; }
};

TEST_F(GameplayAdService, BindingAnotherBackendIsOneCallAndItsFailuresStayInside) {
  MakeAdService();
  auto backend = std::make_unique<ThrowingBackend>();
  ThrowingBackend& bound = *backend;
  AdsManagerWrapper::Instance->SetBackend(std::move(backend));

  EXPECT_NO_THROW(AdsManagerWrapper::Instance->ShowInterstitial());
  AdsManagerWrapper::Instance->HideRectBanner();
  EXPECT_EQ(bound.calls, 2);
  EXPECT_TRUE(log().Contains("AdsManagerWrapper: ShowInterstitial failed: network gone"));
}

}  // namespace
