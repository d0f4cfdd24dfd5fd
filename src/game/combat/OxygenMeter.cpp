#include "game/combat/OxygenMeter.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace game {

void OxygenMeter::Start() {
  if (ProgressImg) ProgressImg->SetFillAmount(5);  // the bar keeps a fill at 1 at most
}

void OxygenMeter::OnTriggerStay(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Player") || !ProgressImg) return;
  float step = engine().time().fixedDeltaTime();
  ProgressImg->SetFillAmount(ProgressImg->fillAmount() - DecrementAmount * step * speed);
  engine().log().Error("The oxygen is going to be decremented");
}

}  // namespace game
