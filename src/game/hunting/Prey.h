#pragma once

#include "engine/AudioSource.h"
#include "engine/NavMeshAgent.h"
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "game/hunting/PreyBase.h"

// The members of the prey family; the shared flight and bites are in `PreyBase`.
namespace game {

// The most complete member: moves by direct placement at `Speed`, and bites either report the
// kill (`GotHit`, story chapters) or leave open-world meat (`GotMeat`).
class Prey final : public PreyBase {
 public:
  Prey() : PreyBase({}) {}

  engine::Ref<engine::Transform> PreyTransform;  // not used by the behaviour
  engine::Ref<engine::AudioSource> HitSound;
  // Units a second; set to 1.5 when the prey starts.
  float Speed = 0;

  void GotHit() { BiteWithKillReport(); }
  void GotMeat();

 protected:
  void Start() override;
  void Update(float deltaTime) override { MoveTowardTarget(Speed, deltaTime); }
  void LeaveMeat() override;
  [[nodiscard]] engine::AudioSource* hitSound() const override { return HitSound.get(); }

 private:
  void LogPose();
};

// Chapter 2's prey: direct placement at 1 unit a second, no sound, and a bite still lands on a
// prey at exactly 0 health (it reports no second kill).
class chp2Prey final : public PreyBase {
 public:
  chp2Prey() : PreyBase({.landsAtZero = true}) {}

  engine::Ref<engine::Transform> PreyTransform;  // not used by the behaviour

  void GotHit() { BiteWithKillReport(); }

 protected:
  void Update(float deltaTime) override { MoveTowardTarget(1, deltaTime); }
  void LogBite() override;
  void LogKill() override;
};

// The members a navigation agent moves; a dead one ignores the wolf, and its meat effect rises
// 16 units over the carcass.
class AgentPrey : public PreyBase {
 public:
  // The agent on the prey's own object when the scene set none.
  engine::Ref<engine::NavMeshAgent> PreyAgent;
  engine::Ref<engine::AudioSource> HitSound;

  void GotMeat() { BiteWithMeat(); }

 protected:
  AgentPrey() : PreyBase({.byAgent = true, .effectUnderHitPoint = true}) {}

  void Start() override;
  void Update(float deltaTime) override;
  void LogBite() override;
  [[nodiscard]] engine::AudioSource* hitSound() const override { return HitSound.get(); }
  void StartAgent(engine::Vector3 target) override;
  void StopAgent() override;
  // Spawns `effect` under the prey, then leaves it in the world 16 units higher.
  void RaiseMeatEffect(const engine::Ref<engine::GameObject>& effect);
};

// The dinosaur prey of the story scene: its meat is the story session's.
class DinoPrey final : public AgentPrey {
 protected:
  void LeaveMeat() override;
};

// The open world's prey: its meat is the open world's, and the first kill shows the prompt.
class OpenWorldPrey final : public AgentPrey {
 protected:
  void LeaveMeat() override;
};

// Kept for the scenes that carry it; it does nothing.
class DinoPrey1 final : public engine::Component {};

}  // namespace game
