#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Slider.h"
#include "engine/Transform.h"

namespace game {

// What the prey family shares: grazing until the wolf comes near, fleeing to a random safe point
// other than the last one, and bites that cost health once a second until the prey dies. The
// members (`Prey`, `chp2Prey`, `DinoPrey`, `OpenWorldPrey`) differ only in how they move, in a
// few details of a bite and in what their death does; each tells its differences through the
// `Traits` it is built with and the hooks below.
class PreyBase : public engine::Component {
 public:
  engine::Ref<engine::Animator> PreyAnimator;
  // The places the prey flees to. With one point the prey flees to it every time; with none it
  // does not flee (and says so).
  std::vector<engine::Ref<engine::Transform>> SafePoints;
  // Distance to the target at which a flight ends.
  float StopDistance = 0.5f;
  float RotationSpeed = 5;
  bool IsRunning = false;
  // The last safe point chosen; -1 before the first flight.
  int CurrentSafeIndex = -1;
  engine::Ref<engine::Transform> TargetSafePoint;
  int maxhealth = 100;
  int health = 100;
  engine::Ref<engine::Slider> HealthSlider;
  // Spawned on each bite, at (or under) `HitPoint`.
  engine::Ref<engine::GameObject> HitEffect;
  engine::Ref<engine::Transform> HitPoint;
  bool isAlive = true;
  // False during the one-second cool-down after a bite.
  bool Once = true;

  // The wolf entered the prey's boundary.
  void PreyRun();
  // The flight's target is reached.
  void StopRunning();

 protected:
  struct Traits {
    bool byAgent = false;              // a navigation agent moves the prey; a dead one stays put
    bool landsAtZero = false;          // a bite still lands on a prey at exactly 0 health
    bool effectUnderHitPoint = false;  // the hit effect becomes a child of the hit point
  };
  explicit PreyBase(Traits traits) : traits_(traits) {}

  void Start() override;

  // The two bites: one that reports the kill to the kill manager, one whose death leaves meat.
  void BiteWithKillReport();
  void BiteWithMeat();

  // Direct placement toward the target at `speed` units a second (the members without an agent).
  void MoveTowardTarget(float speed, float deltaTime);
  // A death of the meat kind, after "die" is set; member-specific.
  virtual void LeaveMeat() {}
  // Extra lines of a bite that landed; member-specific.
  virtual void LogBite() {}
  // Extra lines of a death that reports the kill; member-specific.
  virtual void LogKill() {}
  // The sound of a bite; members without one return null.
  [[nodiscard]] virtual engine::AudioSource* hitSound() const { return nullptr; }
  // Where a flight starts and ends for the agent members.
  virtual void StartAgent(engine::Vector3 /*target*/) {}
  virtual void StopAgent() {}

  // The hit point, or the prey itself when the scene set none.
  [[nodiscard]] engine::Transform& hitPoint() const;
  // `prefix` and the hit point's "<position>----<rotation>", as the diagnostic lines write it. The
  // text lives in a buffer kept between calls: `Prey`'s meat bite writes it on every physics step
  // the jaw is inside, so it must not allocate.
  [[nodiscard]] std::string_view PoseLine(std::string_view prefix = {});

 private:
  [[nodiscard]] bool BiteLands() const { return traits_.landsAtZero ? health >= 0 : health > 0; }
  void LandBite();
  void Die();
  void StartCooldown();
  engine::Routine Cooldown();
  [[nodiscard]] int ChooseSafePoint();
  void ShowHealth();

  Traits traits_;
  std::string poseLine_;
};

}  // namespace game
