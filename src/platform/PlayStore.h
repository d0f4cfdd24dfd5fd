#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Pending.h"

namespace platform {

// Google Play's in-app review. A client requests a review flow (the information the launch needs,
// handed out once) and launches it; both answers may come from another thread.
enum class ReviewErrorCode {
  NoError,
  PlayStoreNotFound,
  NoActiveActivity,
  ErrorRequestingFlow,
  ErrorLaunchingFlow
};
[[nodiscard]] const char* ToString(ReviewErrorCode code);

// What the store needs to launch one review flow.
struct PlayReviewInfo {
  std::string token;
};

struct ReviewFlowAnswer {
  ReviewErrorCode error = ReviewErrorCode::NoError;
  std::optional<PlayReviewInfo> info;  // set exactly when `error` is NoError
};

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  [[nodiscard]] virtual PendingPtr<ReviewFlowAnswer> RequestReviewFlow() = 0;
  // Shows the store's review card; answers when the player is done with it (or it failed).
  [[nodiscard]] virtual PendingPtr<ReviewErrorCode> LaunchReviewFlow(const PlayReviewInfo& info) = 0;
};

class PlayReview {
 public:
  virtual ~PlayReview() = default;
  [[nodiscard]] virtual std::shared_ptr<ReviewManager> CreateReviewManager() = 0;
};

// Google Play's in-app update.
enum class AppUpdateErrorCode {
  NoError,
  ErrorUnknown,
  ErrorApiNotAvailable,
  ErrorInvalidRequest,
  ErrorUpdateUnavailable,
  ErrorUpdateNotAllowed,
  ErrorDownloadNotPresent,
  ErrorUpdateInProgress,
  ErrorUserCanceled,
  ErrorPlayStoreNotFound,
};
[[nodiscard]] const char* ToString(AppUpdateErrorCode code);

enum class UpdateAvailability {
  Unknown,
  UpdateNotAvailable,
  UpdateAvailable,
  DeveloperTriggeredUpdateInProgress
};
enum class AppUpdateType { Flexible, Immediate };

struct AppUpdateInfo {
  UpdateAvailability availability = UpdateAvailability::Unknown;
  std::optional<int> clientVersionStalenessDays;  // absent when the store does not know
  int updatePriority = 0;
};

struct AppUpdateOptions {
  AppUpdateType type = AppUpdateType::Flexible;
  bool allowAssetPackDeletion = false;
  [[nodiscard]] static AppUpdateOptions FlexibleAppUpdateOptions(bool allowAssetPackDeletion = false) {
    return {AppUpdateType::Flexible, allowAssetPackDeletion};
  }
};

struct AppUpdateInfoAnswer {
  AppUpdateErrorCode error = AppUpdateErrorCode::NoError;
  std::optional<AppUpdateInfo> info;  // set exactly when `error` is NoError
};

class AppUpdateManager {
 public:
  virtual ~AppUpdateManager() = default;
  [[nodiscard]] virtual PendingPtr<AppUpdateInfoAnswer> GetAppUpdateInfo() = 0;
  // Runs the store's update flow; the answer is the request's done state with its outcome.
  [[nodiscard]] virtual PendingPtr<AppUpdateErrorCode> StartUpdate(const AppUpdateInfo& info,
                                                                   const AppUpdateOptions& options) = 0;
  // Installs a downloaded flexible update, which restarts the app: then it never answers.
  [[nodiscard]] virtual PendingPtr<AppUpdateErrorCode> CompleteUpdate() = 0;
};

class PlayUpdate {
 public:
  virtual ~PlayUpdate() = default;
  [[nodiscard]] virtual std::shared_ptr<AppUpdateManager> CreateAppUpdateManager() = 0;
};

}  // namespace platform
