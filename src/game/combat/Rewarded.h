#pragma once

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "game/ads/AdsManagerWrapper.h"

namespace game {

// Asks the run's ad service for a rewarded video whose reward calls `onReward` on `owner`. The
// reward may come after `owner` is gone (a scene change): then it is dropped. Without an ad
// service nothing is asked and nothing is paid.
template <class T>
void RequestRewarded(T& owner, void (T::*onReward)()) {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get();
  if (!ads) {
    owner.engine().log().Warning("No ad service: the rewarded video was not requested");
    return;
  }
  ads->ShowRewardedVideo([self = engine::Ref<T>(&owner), onReward] {
    if (T* target = self.get()) (target->*onReward)();
  });
}

}  // namespace game
