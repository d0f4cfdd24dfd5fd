#include "platform/PlayStore.h"

namespace platform {

const char* ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::PlayStoreNotFound:
      return "PlayStoreNotFound";
    case ReviewErrorCode::NoActiveActivity:
      return "NoActiveActivity";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "ErrorLaunchingFlow";
  }
  return "Unknown";
}

const char* ToString(AppUpdateErrorCode code) {
  switch (code) {
    case AppUpdateErrorCode::NoError:
      return "NoError";
    case AppUpdateErrorCode::ErrorUnknown:
      return "ErrorUnknown";
    case AppUpdateErrorCode::ErrorApiNotAvailable:
      return "ErrorApiNotAvailable";
    case AppUpdateErrorCode::ErrorInvalidRequest:
      return "ErrorInvalidRequest";
    case AppUpdateErrorCode::ErrorUpdateUnavailable:
      return "ErrorUpdateUnavailable";
    case AppUpdateErrorCode::ErrorUpdateNotAllowed:
      return "ErrorUpdateNotAllowed";
    case AppUpdateErrorCode::ErrorDownloadNotPresent:
      return "ErrorDownloadNotPresent";
    case AppUpdateErrorCode::ErrorUpdateInProgress:
      return "ErrorUpdateInProgress";
    case AppUpdateErrorCode::ErrorUserCanceled:
      return "ErrorUserCanceled";
    case AppUpdateErrorCode::ErrorPlayStoreNotFound:
      return "ErrorPlayStoreNotFound";
  }
  return "Unknown";
}

}  // namespace platform
