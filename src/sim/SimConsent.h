#pragma once

#include <memory>
#include <string>

#include "platform/Consent.h"

namespace engine {
class Engine;
}

namespace sim {

// The user messaging platform, answering after a set latency of real time with a set outcome:
// an update error, a form that is required (shown, then dismissed) or not, a form error, and
// whether ads may be requested afterwards.
class SimConsent final : public platform::ConsentInformation {
 public:
  explicit SimConsent(engine::Engine& engine) : engine_(engine) {}

  platform::PendingPtr<platform::ConsentAnswer> Update(
      const platform::ConsentRequestParameters& request) override;
  platform::PendingPtr<platform::ConsentAnswer> LoadAndShowConsentFormIfRequired() override;
  [[nodiscard]] bool CanRequestAds() const override { return canRequestAds_ && !formOutstanding_; }

  // Seconds of real time before an update answers; a negative latency never answers.
  void SetLatency(double seconds) { latency_ = seconds; }
  // Seconds the player takes to dismiss a required form.
  void SetFormSeconds(double seconds) { formSeconds_ = seconds; }
  void SetUpdateError(std::string message) { updateError_ = std::move(message); }
  void SetFormError(std::string message) { formError_ = std::move(message); }
  void SetFormRequired(bool required) { formRequired_ = required; }
  void SetCanRequestAds(bool can) { canRequestAds_ = can; }

  [[nodiscard]] int updates() const { return updates_; }
  [[nodiscard]] int formsShown() const { return formsShown_; }
  [[nodiscard]] bool lastTagForUnderAge() const { return lastTag_; }

 private:
  engine::Engine& engine_;
  double latency_ = 0.4;
  double formSeconds_ = 2;
  std::string updateError_, formError_;
  bool formRequired_ = false;
  bool canRequestAds_ = true;
  bool formOutstanding_ = false;
  bool lastTag_ = false;
  int updates_ = 0;
  int formsShown_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // pending answers skip a replaced service
};

}  // namespace sim
