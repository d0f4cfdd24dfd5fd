#include "game/combat/EnemyHealth.h"

namespace game {

namespace {
constexpr int kBite = 20;
}

void EnemyHealth::Start() {
  if (healthSlider) healthSlider->SetRange(healthSlider->minValue(), static_cast<float>(maxHealth));
  ShowHealth();
}

void EnemyHealth::GotHit() {
  if (!once) return;
  if (health > 0) {
    health -= kBite;
    once = false;
  }
  ShowHealth();
  // Only a bite that landed has a cool-down to end; a bite on an empty bar leaves `once` set,
  // and the jaw's relay calls every physics step, so no routine is started for nothing.
  if (!once) StartCoroutine(Recover());
}

engine::Routine EnemyHealth::Recover() {
  co_await engine::Seconds(1);
  once = true;
}

void EnemyHealth::ShowHealth() {
  if (healthSlider) healthSlider->SetValue(static_cast<float>(health));
}

}  // namespace game
