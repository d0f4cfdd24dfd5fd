#include "game/combat/HealthWithAD.h"

#include "game/combat/Rewarded.h"

namespace game {

void HealthWithAD::HeawdslthAD() {
  RequestRewarded(*this, &HealthWithAD::HealthComplete);
}

void HealthWithAD::ADPickUP() {
  RequestRewarded(*this, &HealthWithAD::HPickedUp);
}

}  // namespace game
