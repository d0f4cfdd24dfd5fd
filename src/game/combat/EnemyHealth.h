#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Slider.h"

namespace game {

// An enemy's health bar: each bite takes a fixed 20, at most one bite a second. What the enemy
// does at 0 is bound in the scene.
class EnemyHealth final : public engine::Component {
 public:
  engine::Ref<engine::Slider> healthSlider;
  int health = 100;
  int maxHealth = 100;
  // Ready to take a bite; false for one second after each bite.
  bool once = true;

  void GotHit();

 protected:
  void Start() override;

 private:
  engine::Routine Recover();
  void ShowHealth();
};

}  // namespace game
