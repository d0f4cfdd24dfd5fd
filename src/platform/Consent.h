#pragma once

#include <optional>
#include <string>

#include "platform/Pending.h"

namespace platform {

// What the SDK uses of Google's user messaging platform: refresh the consent information for this
// device, then load the consent form and show it when the user still has to answer. Both answers
// may arrive on another thread; they come as pending slots the main loop polls.

struct ConsentRequestParameters {
  bool TagForUnderAgeOfConsent = false;
};

struct FormError {
  int ErrorCode = 0;
  std::string Message;
};

// An operation's completion: no value means it succeeded.
using ConsentAnswer = std::optional<FormError>;

class ConsentInformation {
 public:
  virtual ~ConsentInformation() = default;
  [[nodiscard]] virtual PendingPtr<ConsentAnswer> Update(const ConsentRequestParameters& request) = 0;
  // Shows the form only when the refreshed information says it is required; answers once the
  // form was dismissed (or at once when none was needed).
  [[nodiscard]] virtual PendingPtr<ConsentAnswer> LoadAndShowConsentFormIfRequired() = 0;
  // Whether the gathered consent lets the app request ads.
  [[nodiscard]] virtual bool CanRequestAds() const = 0;
};

}  // namespace platform
