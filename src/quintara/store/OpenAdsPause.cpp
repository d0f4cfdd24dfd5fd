// The facade's return-to-app open-ad pause, raised and lifted around the SDK's own trips out of
// the app (full-screen ads, ad clicks, the store's review and update screens).
#include "engine/Routine.h"
#include "quintara/core/Quintara.h"

namespace quintara {

void Quintara::pauseOpenAdsTemporarily() {
  pauseOpenAds = true;
  log("Temporary OpenAds Paused Enabled");
}

void Quintara::enableOpenAdsWhichWereTemporarilyPaused() {
  log("Call sent to Enable Temporary OpenAds Paused");
  if (OpenAdWaitRoutineTemp) StopCoroutine(OpenAdWaitRoutineTemp);
  OpenAdWaitRoutineTemp = StartCoroutine(OpenAdsReEnableWait());
}

engine::Routine Quintara::OpenAdsReEnableWait() {
  co_await engine::Seconds(15);
  pauseOpenAds = false;
  OpenAdWaitRoutineTemp = {};
  log("Temporary OpenAds Paused Disabled");
}

}  // namespace quintara
