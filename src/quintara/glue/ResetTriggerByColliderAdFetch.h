#pragma once

#include "engine/Component.h"

namespace quintara {

// What a native-ad holder placed in the world offers: it fetches a new ad on the next contact once
// its fetch-on-contact condition has been reset.
class ContactFetchingAdHolder {
 public:
  virtual ~ContactFetchingAdHolder() = default;
  virtual void ResetFetchOnContact() = 0;
};

// Re-arms a native ad placed in the world: 10 s of game time after a body tagged "AD" left the
// trigger volume, the ad holder on the same object may fetch again; re-entering before that cancels.
class ResetTriggerByColliderAdFetch : public engine::Component {
 public:
  void ResetTrigger();

 protected:
  /// A body entered the volume: a pending reset is cancelled.
  void OnTriggerEnter(engine::Collider& other) override;
  /// A body left the volume: the reset is scheduled.
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace quintara
