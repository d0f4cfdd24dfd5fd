#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "game/GameStatics.h"
#include "game/ads/AdsManagerWrapper.h"
#include "game/ads/RecordingAdsBackend.h"
#include "game/flow/SavedKeys.h"
#include "support/TestEngine.h"

namespace game_testing {

// An engine test whose game statics start and end clean, with the run's ad service on a recorder.
class GameTest : public testing_support::EngineTest {
 protected:
  using Kind = game::RecordingAdsBackend::Kind;
  using Outcome = game::RecordingAdsBackend::RewardedOutcome;

  GameTest() { game::ResetStatics(); }
  void TearDown() override {
    EngineTest::TearDown();
    game::ResetStatics();
  }

  engine::PlayerPrefs& prefs() { return engine().prefs(); }
  int Saved(const game::SavedInt& key) { return key.Get(prefs()); }

  // The ad service of the run, as the splash scene makes it.
  game::RecordingAdsBackend& MakeAdService() {
    auto backend = std::make_unique<game::RecordingAdsBackend>(engine().scheduler());
    ads_ = backend.get();
    Make("AdsManagerWrapper").AddComponent<game::AdsManagerWrapper>(std::move(backend));
    return *ads_;
  }
  game::RecordingAdsBackend& ads() { return *ads_; }

  // Four empty scenes (splash, menu, story, open world) that count how often each is built.
  void UseBuildList() {
    std::vector<engine::SceneManager::Entry> scenes;
    const char* names[] = {"Splash", "MainMenu", "Story", "OpenWorld"};
    for (int i = 0; i < 4; ++i) scenes.push_back({names[i], [this, i](engine::Engine&) { ++builds_[i]; }});
    engine().scenes().SetBuildList(std::move(scenes));
  }
  [[nodiscard]] int builds(int scene) const { return builds_[scene]; }
  [[nodiscard]] int activeScene() { return engine().scenes().GetActiveScene().buildIndex; }

 private:
  game::RecordingAdsBackend* ads_ = nullptr;
  int builds_[4] = {};
};

}  // namespace game_testing
