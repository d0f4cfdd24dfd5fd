#include "game/hunting/PreyBase.h"

#include <charconv>
#include <initializer_list>
#include <string>

#include "engine/Engine.h"
#include "game/combat/Player.h"
#include "game/combat/Spawn.h"
#include "game/hunting/PreyKillManager.h"

namespace game {

namespace {
constexpr float kSamePlace = 0.00001f;

// "(a, b, c)" with each number as a stream writes a float by default (six significant digits).
void AppendTuple(std::string& out, std::initializer_list<float> values) {
  out += '(';
  const char* separator = "";
  for (float v : values) {
    char digits[32];
    auto written = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
    out += separator;
    out.append(digits, written.ptr);
    separator = ", ";
  }
  out += ')';
}
}  // namespace

void PreyBase::Start() {
  if (HealthSlider) {
    HealthSlider->SetRange(HealthSlider->minValue(), static_cast<float>(maxhealth));
    ShowHealth();
  }
  if (PreyAnimator) PreyAnimator->SetBool("IsRun", false);
}

void PreyBase::PreyRun() {
  engine().log().Info("Player entered the prey's boundary");
  if (IsRunning || (traits_.byAgent && !isAlive)) return;
  int index = ChooseSafePoint();
  if (index < 0) {
    engine().log().Warning(gameObject().name() + ": no safe point to flee to");
    return;
  }
  CurrentSafeIndex = index;
  TargetSafePoint = SafePoints[static_cast<std::size_t>(index)];
  engine().log().Error("This is safe point " + std::to_string(index));
  StartAgent(TargetSafePoint->position());
  if (PreyAnimator) PreyAnimator->SetBool("IsRun", true);
  IsRunning = true;
}

// Any point but the last one. A single point is the only choice every time; a point that is gone
// from the scene counts as no point.
int PreyBase::ChooseSafePoint() {
  int count = static_cast<int>(SafePoints.size());
  int index = 0;
  if (count == 0) return -1;
  if (count > 1) {
    do {
      index = engine().random().Range(0, count);
    } while (index == CurrentSafeIndex);
  }
  return SafePoints[static_cast<std::size_t>(index)] ? index : -1;
}

void PreyBase::StopRunning() {
  engine().log().Info("StopRunning function called");
  if (PreyAnimator) {
    PreyAnimator->SetBool("IsRun", false);
    PreyAnimator->SetBool("idle", true);
  }
  IsRunning = false;
  StopAgent();
}

void PreyBase::MoveTowardTarget(float speed, float deltaTime) {
  if (!IsRunning || !isAlive) return;
  engine::Transform* target = TargetSafePoint.get();
  if (!target) {  // the safe point left the scene mid-flight
    StopRunning();
    return;
  }
  engine::Transform& self = transform();
  engine::Vector3 toTarget = target->position() - self.position();
  float distance = toTarget.magnitude();
  if (distance > kSamePlace) {
    engine::Vector3 direction = toTarget / distance;
    self.SetRotation(engine::Quaternion::Slerp(self.rotation(), engine::Quaternion::LookRotation(direction),
                                               RotationSpeed * deltaTime));
    self.SetPosition(self.position() + direction * speed * deltaTime);
  }
  if (engine::Vector3::Distance(self.position(), target->position()) <= StopDistance) StopRunning();
}

void PreyBase::BiteWithKillReport() {
  if (!Once) return;
  if (BiteLands()) {
    LandBite();
    if (health > 0) {
      StartCooldown();
      return;
    }
  }
  if (isAlive) {
    Die();
    LogKill();
    if (PreyKillManager* kills = PreyKillManager::Instance.get())
      kills->PreyKilled();
    else
      engine().log().Warning(gameObject().name() + ": no kill manager to report the kill to");
  }
  StartCooldown();
}

void PreyBase::BiteWithMeat() {
  if (!Once) return;
  if (BiteLands()) LandBite();
  if (health <= 0 && isAlive) {
    Die();
    LeaveMeat();
  }
  StartCooldown();
}

void PreyBase::LandBite() {
  engine::Transform& at = hitPoint();
  if (engine::GameObject* effect = HitEffect.get()) {
    if (traits_.effectUnderHitPoint)
      ShowSpawned(engine().world().Instantiate(*effect, &at));
    else
      ShowSpawned(Instantiate(*effect, at.position(), at.rotation()));
  }
  if (engine::AudioSource* sound = hitSound()) sound->Play();
  health -= Player::BiteDamage();
  ShowHealth();
  if (PreyAnimator) PreyAnimator->SetBool("hit", true);
  Once = false;
  LogBite();
}

void PreyBase::Die() {
  if (PreyAnimator) PreyAnimator->SetBool("die", true);
  isAlive = false;
  ShowHealth();
}

// Only a bite that landed has a cool-down to end. The jaw's relay calls every physics step, so a
// bite that changed nothing starts no routine.
void PreyBase::StartCooldown() {
  if (!Once) StartCoroutine(Cooldown());
}

engine::Routine PreyBase::Cooldown() {
  co_await engine::Seconds(1);
  Once = true;
}

void PreyBase::ShowHealth() {
  if (HealthSlider) HealthSlider->SetValue(static_cast<float>(health));
}

engine::Transform& PreyBase::hitPoint() const {
  engine::Transform* at = HitPoint.get();
  return at ? *at : transform();
}

std::string_view PreyBase::PoseLine(std::string_view prefix) {
  const engine::Transform& at = hitPoint();
  engine::Vector3 p = at.position();
  engine::Quaternion r = at.rotation();
  poseLine_.assign(prefix);
  AppendTuple(poseLine_, {p.x, p.y, p.z});
  poseLine_ += "----";
  AppendTuple(poseLine_, {r.x, r.y, r.z, r.w});
  return poseLine_;
}

}  // namespace game
