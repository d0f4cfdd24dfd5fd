#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Clock.h"
#include "platform/PlayStore.h"

namespace engine {
class Engine;
}

namespace sim {

// Google Play's in-app review. Every flow request answers after a latency with a fresh single-use
// token (or the set error); a launch shows the review card for a while and answers. What the
// player saw is recorded.
class SimPlayReview final : public platform::PlayReview {
 public:
  struct State {
    platform::ReviewErrorCode requestError = platform::ReviewErrorCode::NoError;
    platform::ReviewErrorCode launchError = platform::ReviewErrorCode::NoError;
    double requestLatency = 0.3;
    double launchSeconds = 2.0;  // how long the player spends on the review card
    int clientsCreated = 0;
    int flowsRequested = 0;
    int launches = 0;
    int issuedTokens = 0;
    std::vector<int> usedTokens;
    std::vector<engine::Clock::TimePoint> shownAt;  // each review card that opened
  };

  explicit SimPlayReview(engine::Engine& engine);
  std::shared_ptr<platform::ReviewManager> CreateReviewManager() override;

  void SetRequestError(platform::ReviewErrorCode e) { state_->requestError = e; }
  void SetLaunchError(platform::ReviewErrorCode e) { state_->launchError = e; }
  void SetRequestLatency(double seconds) { state_->requestLatency = seconds; }
  void SetLaunchSeconds(double seconds) { state_->launchSeconds = seconds; }
  [[nodiscard]] const State& state() const { return *state_; }
  [[nodiscard]] int reviewsShown() const { return static_cast<int>(state_->shownAt.size()); }

 private:
  engine::Engine& engine_;
  std::shared_ptr<State> state_;
};

// Google Play's in-app update: the store's answer about a newer version, the update flow in which
// the player accepts or declines the download, and the install that restarts the app.
class SimPlayUpdate final : public platform::PlayUpdate {
 public:
  struct State {
    platform::AppUpdateErrorCode infoError = platform::AppUpdateErrorCode::NoError;
    platform::UpdateAvailability availability = platform::UpdateAvailability::UpdateNotAvailable;
    std::optional<int> stalenessDays;
    int priority = 0;
    bool playerAccepts = true;
    double latency = 0.4;      // of the information request and of a refused install
    double flowSeconds = 3.0;  // the store's update screen and the download
    int managersCreated = 0;
    int infoRequests = 0;
    int updatesStarted = 0;
    int completions = 0;
    bool downloaded = false;
    bool restarted = false;  // the install restarted the app
  };

  explicit SimPlayUpdate(engine::Engine& engine);
  std::shared_ptr<platform::AppUpdateManager> CreateAppUpdateManager() override;

  // A newer version in the store.
  void OfferUpdate(std::optional<int> stalenessDays, int priority);
  void SetInfoError(platform::AppUpdateErrorCode e) { state_->infoError = e; }
  void SetPlayerAccepts(bool accepts) { state_->playerAccepts = accepts; }
  void SetFlowSeconds(double seconds) { state_->flowSeconds = seconds; }
  [[nodiscard]] const State& state() const { return *state_; }

 private:
  engine::Engine& engine_;
  std::shared_ptr<State> state_;
};

}  // namespace sim
