#include "game/hunting/Prey.h"

#include <string>

#include "engine/Engine.h"
#include "game/combat/Spawn.h"
#include "game/flow/GameManager.h"
#include "game/hunting/DeadAnimal.h"
#include "game/openworld/OpenWorldGameManager.h"

namespace game {

namespace {
constexpr float kPreySpeed = 1.5f;
constexpr float kMeatEffectRise = 16;
constexpr float kMoving = 1e-10f;  // squared speed below which the agent stands still

// The carcass's meat step; a prey without `DeadAnimal` leaves no meat.
template <class Step>
void DropMeat(engine::Component& prey, Step step) {
  if (DeadAnimal* carcass = prey.gameObject().GetComponent<DeadAnimal>())
    (carcass->*step)();
  else
    prey.engine().log().Warning(prey.gameObject().name() + ": no DeadAnimal to leave meat");
}

void ShowFirstKillPrompt() {
  if (OpenWorldGameManager* world = OpenWorldGameManager::instance.get()) world->EnableKillPanel();
}

engine::Ref<engine::GameObject> OpenWorldMeatEffect() {
  OpenWorldGameManager* world = OpenWorldGameManager::instance.get();
  return world ? world->MeatEffect : nullptr;
}
}  // namespace

// --- Prey

void Prey::Start() {
  PreyBase::Start();
  Speed = kPreySpeed;
  LogPose();
}

void Prey::LogPose() {
  engine().log().Error(PoseLine("Prey moving by changing transform"));
}

void Prey::GotMeat() {
  LogPose();
  BiteWithMeat();
}

void Prey::LeaveMeat() {
  if (engine::GameObject* effect = OpenWorldMeatEffect().get())
    ShowSpawned(Instantiate(*effect, transform().position(), transform().rotation()));
  ShowFirstKillPrompt();
  DropMeat(*this, &DeadAnimal::EnableMeat);
}

// --- chp2Prey

void chp2Prey::LogBite() {
  engine().log().Info("health: " + std::to_string(health));
}

void chp2Prey::LogKill() {
  engine().log().Info("Prey has been hit by the jaw and died.");
}

// --- the agent members

void AgentPrey::Start() {
  PreyBase::Start();
  if (!PreyAgent) PreyAgent = gameObject().GetComponent<engine::NavMeshAgent>();
}

void AgentPrey::Update(float deltaTime) {
  engine::NavMeshAgent* agent = PreyAgent.get();
  if (!IsRunning || !isAlive || !agent) return;
  if (!agent->pathPending() && agent->remainingDistance() <= StopDistance) StopRunning();
  engine::Vector3 velocity = agent->velocity();
  if (velocity.sqrMagnitude() >= kMoving) {
    engine::Transform& self = transform();
    self.SetRotation(engine::Quaternion::Slerp(self.rotation(), engine::Quaternion::LookRotation(velocity),
                                               RotationSpeed * deltaTime));
  }
}

void AgentPrey::LogBite() {
  engine().log().Error(PoseLine());
}

void AgentPrey::StartAgent(engine::Vector3 target) {
  if (engine::NavMeshAgent* agent = PreyAgent.get()) {
    agent->SetDestination(target);
    agent->SetIsStopped(false);
  }
}

void AgentPrey::StopAgent() {
  if (engine::NavMeshAgent* agent = PreyAgent.get()) agent->SetIsStopped(true);
}

void AgentPrey::RaiseMeatEffect(const engine::Ref<engine::GameObject>& effect) {
  engine::GameObject* original = effect.get();
  if (!original) return;
  engine::Transform& spawned = ShowSpawned(engine().world().Instantiate(*original, &transform())).transform();
  spawned.SetParent(nullptr, true);
  spawned.SetPosition(spawned.position() + engine::Vector3::up() * kMeatEffectRise);
}

void DinoPrey::LeaveMeat() {
  GameManager* session = GameManager::Instance.get();
  RaiseMeatEffect(session ? session->MeatEffect : nullptr);
  DropMeat(*this, &DeadAnimal::EnableMeatDino);
  StopAgent();
}

void OpenWorldPrey::LeaveMeat() {
  RaiseMeatEffect(OpenWorldMeatEffect());
  ShowFirstKillPrompt();
  DropMeat(*this, &DeadAnimal::EnableMeat);
  StopAgent();
}

}  // namespace game
