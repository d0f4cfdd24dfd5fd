#include "quintara/glue/ResetTriggerByColliderAdFetch.h"

#include "engine/Collider.h"
#include "engine/GameObject.h"

namespace quintara {

namespace {
constexpr double kResetDelay = 10;
constexpr const char* kResetKey = "ResetTrigger";
constexpr const char* kAdTag = "AD";
}  // namespace

void ResetTriggerByColliderAdFetch::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(kAdTag)) CancelInvoke(kResetKey);
}

void ResetTriggerByColliderAdFetch::OnTriggerExit(engine::Collider& other) {
  if (other.gameObject().CompareTag(kAdTag))
    Invoke(
        kResetDelay, [this] { ResetTrigger(); }, kResetKey);
}

void ResetTriggerByColliderAdFetch::ResetTrigger() {
  for (std::size_t i = 0; i < gameObject().componentCount(); ++i)
    if (auto* holder = dynamic_cast<ContactFetchingAdHolder*>(&gameObject().componentAt(i)))
      holder->ResetFetchOnContact();
}

}  // namespace quintara
