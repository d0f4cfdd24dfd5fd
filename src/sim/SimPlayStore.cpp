#include "sim/SimPlayStore.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "sim/Latency.h"

namespace sim {

namespace {

using platform::AppUpdateErrorCode;
using platform::ReviewErrorCode;

class SimReviewManager final : public platform::ReviewManager {
 public:
  SimReviewManager(engine::Engine& engine, std::shared_ptr<SimPlayReview::State> state)
      : engine_(engine), state_(std::move(state)) {}

  platform::PendingPtr<platform::ReviewFlowAnswer> RequestReviewFlow() override {
    ++state_->flowsRequested;
    auto answer = platform::MakePending<platform::ReviewFlowAnswer>();
    platform::ReviewFlowAnswer a;
    a.error = state_->requestError;
    if (a.error == ReviewErrorCode::NoError)
      a.info = platform::PlayReviewInfo{std::to_string(++state_->issuedTokens)};
    AnswerAfter(engine_, state_->requestLatency, [answer, a] { answer->Fulfil(a); });
    return answer;
  }

  platform::PendingPtr<ReviewErrorCode> LaunchReviewFlow(const platform::PlayReviewInfo& info) override {
    ++state_->launches;
    auto answer = platform::MakePending<ReviewErrorCode>();
    ReviewErrorCode outcome = state_->launchError;
    int token = 0;
    try {
      token = std::stoi(info.token);
    } catch (const std::exception&) {
      outcome = ReviewErrorCode::ErrorLaunchingFlow;
    }
    auto& used = state_->usedTokens;
    if (token <= 0 || token > state_->issuedTokens || std::ranges::find(used, token) != used.end())
      outcome = ReviewErrorCode::ErrorLaunchingFlow;  // each flow launches once
    if (outcome != ReviewErrorCode::NoError) {
      AnswerAfter(engine_, state_->requestLatency, [answer, outcome] { answer->Fulfil(outcome); });
      return answer;
    }
    used.push_back(token);
    state_->shownAt.push_back(engine_.clock().UtcNow());
    AnswerAfter(engine_, state_->launchSeconds, [answer] { answer->Fulfil(ReviewErrorCode::NoError); });
    return answer;
  }

 private:
  engine::Engine& engine_;
  std::shared_ptr<SimPlayReview::State> state_;
};

class SimAppUpdateManager final : public platform::AppUpdateManager {
 public:
  SimAppUpdateManager(engine::Engine& engine, std::shared_ptr<SimPlayUpdate::State> state)
      : engine_(engine), state_(std::move(state)) {}

  platform::PendingPtr<platform::AppUpdateInfoAnswer> GetAppUpdateInfo() override {
    ++state_->infoRequests;
    platform::AppUpdateInfoAnswer a;
    a.error = state_->infoError;
    if (a.error == AppUpdateErrorCode::NoError)
      a.info = platform::AppUpdateInfo{state_->availability, state_->stalenessDays, state_->priority};
    auto answer = platform::MakePending<platform::AppUpdateInfoAnswer>();
    AnswerAfter(engine_, state_->latency, [answer, a] { answer->Fulfil(a); });
    return answer;
  }

  platform::PendingPtr<AppUpdateErrorCode> StartUpdate(const platform::AppUpdateInfo& info,
                                                       const platform::AppUpdateOptions& options) override {
    ++state_->updatesStarted;
    auto answer = platform::MakePending<AppUpdateErrorCode>();
    if (info.availability != platform::UpdateAvailability::UpdateAvailable ||
        state_->availability != platform::UpdateAvailability::UpdateAvailable) {
      answer->Fulfil(AppUpdateErrorCode::ErrorUpdateUnavailable);
      return answer;
    }
    if (options.type != platform::AppUpdateType::Flexible) {
      answer->Fulfil(AppUpdateErrorCode::ErrorUpdateNotAllowed);
      return answer;
    }
    auto state = state_;
    AnswerAfter(engine_, state_->flowSeconds, [answer, state] {
      state->downloaded = state->playerAccepts;
      answer->Fulfil(state->playerAccepts ? AppUpdateErrorCode::NoError
                                          : AppUpdateErrorCode::ErrorUserCanceled);
    });
    return answer;
  }

  platform::PendingPtr<AppUpdateErrorCode> CompleteUpdate() override {
    ++state_->completions;
    auto answer = platform::MakePending<AppUpdateErrorCode>();
    if (state_->downloaded) {
      state_->restarted = true;  // the app restarts into the new version: no answer comes
      return answer;
    }
    AnswerAfter(engine_, state_->latency,
                [answer] { answer->Fulfil(AppUpdateErrorCode::ErrorDownloadNotPresent); });
    return answer;
  }

 private:
  engine::Engine& engine_;
  std::shared_ptr<SimPlayUpdate::State> state_;
};

}  // namespace

SimPlayReview::SimPlayReview(engine::Engine& engine) : engine_(engine), state_(std::make_shared<State>()) {}

std::shared_ptr<platform::ReviewManager> SimPlayReview::CreateReviewManager() {
  ++state_->clientsCreated;
  return std::make_shared<SimReviewManager>(engine_, state_);
}

SimPlayUpdate::SimPlayUpdate(engine::Engine& engine) : engine_(engine), state_(std::make_shared<State>()) {}

std::shared_ptr<platform::AppUpdateManager> SimPlayUpdate::CreateAppUpdateManager() {
  ++state_->managersCreated;
  return std::make_shared<SimAppUpdateManager>(engine_, state_);
}

void SimPlayUpdate::OfferUpdate(std::optional<int> stalenessDays, int priority) {
  state_->availability = platform::UpdateAvailability::UpdateAvailable;
  state_->stalenessDays = stalenessDays;
  state_->priority = priority;
}

}  // namespace sim
