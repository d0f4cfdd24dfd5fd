// The facade's interstitial time check, as the interstitial manager asks it before each show.
#include "engine/Engine.h"
#include "quintara/core/Quintara.h"
#include "quintara/core/Text.h"

namespace quintara {

bool Quintara::canShowInterBecauseOfTimeCheck() {
  const double seconds = std::chrono::duration<double>(engine().clock().UtcNow() - lastAdShownTime).count();
  tempBoolForTimeCheckInter = seconds > adTimerInter;
  log("LastAdShow Time: " + Num(seconds) + "/" + std::to_string(adTimerInter) +
      " So Returning: " + Bool(tempBoolForTimeCheckInter));
  return tempBoolForTimeCheckInter;
}

}  // namespace quintara
