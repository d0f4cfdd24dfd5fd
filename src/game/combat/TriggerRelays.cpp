#include "game/combat/TriggerRelays.h"

#include "engine/Collider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/flow/GameManager.h"
#include "game/openworld/OpenWorldGameManager.h"

namespace game {

namespace {
bool Tagged(const engine::Collider& other, const char* tag) {
  return other.gameObject().CompareTag(tag);
}

bool StoryAttackHeld() {
  GameManager* session = GameManager::Instance.get();
  return session && session->AttackPressed;
}

bool OpenWorldAttackHeld() {
  OpenWorldGameManager* world = OpenWorldGameManager::instance.get();
  return world && world->AttackPressed;
}
}  // namespace

void PlayerTrigger::OnTriggerEnter(engine::Collider& other) {
  if (Tagged(other, "Player")) Action.Invoke();
}

void Triggers::OnTriggerEnter(engine::Collider& other) {
  if (!Tagged(other, "Player")) return;
  engine().log().Info("Triggered");
  action.Invoke();
}

void EnemyTrigger::OnTriggerEnter(engine::Collider& other) {
  if (Tagged(other, "Animal")) Action.Invoke();
}

void HitTrigger::OnTriggerStay(engine::Collider& other) {
  if (Tagged(other, "JawHit") && StoryAttackHeld()) action.Invoke();
}

void OpenWorldTrigger::OnTriggerStay(engine::Collider& other) {
  if (Tagged(other, "JawHit") && OpenWorldAttackHeld()) action.Invoke();
}

void DamageTrigger::Start() {
  if (animator) animator->SetBool("Damage", false);
}

void DamageTrigger::OnTriggerStay(engine::Collider& other) {
  if (Tagged(other, "Hit") && animator) animator->SetBool("Damage", true);
}

}  // namespace game
