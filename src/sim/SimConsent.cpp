#include "sim/SimConsent.h"

#include "engine/Engine.h"
#include "sim/Latency.h"

namespace sim {

namespace {

platform::ConsentAnswer Outcome(const std::string& error, int code) {
  if (error.empty()) return std::nullopt;
  return platform::FormError{code, error};
}

}  // namespace

platform::PendingPtr<platform::ConsentAnswer> SimConsent::Update(
    const platform::ConsentRequestParameters& request) {
  ++updates_;
  lastTag_ = request.TagForUnderAgeOfConsent;
  auto answer = platform::MakePending<platform::ConsentAnswer>();
  if (latency_ < 0) return answer;
  AnswerAfter(engine_, latency_, [answer, result = Outcome(updateError_, 1)] { answer->Fulfil(result); });
  return answer;
}

platform::PendingPtr<platform::ConsentAnswer> SimConsent::LoadAndShowConsentFormIfRequired() {
  auto answer = platform::MakePending<platform::ConsentAnswer>();
  const platform::ConsentAnswer result = Outcome(formError_, 2);
  if (!formRequired_ || result) {
    answer->Fulfil(result);
    return answer;
  }
  ++formsShown_;
  formOutstanding_ = true;
  std::weak_ptr<int> alive = alive_;
  AnswerAfter(engine_, formSeconds_, [this, alive, answer] {
    if (alive.expired()) return;
    formOutstanding_ = false;
    answer->Fulfil(std::nullopt);
  });
  return answer;
}

}  // namespace sim
