#pragma once

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"

// The trigger relays: scene components that run their scene-bound action list when a body with a
// given tag enters (or stays in) their volume. Bodies with other tags do nothing.
namespace game {

// The wolf's body entering: prey boundaries, chapter zones.
class PlayerTrigger final : public engine::Component {
 public:
  engine::ActionList Action;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// The wolf's body entering a chapter object; logs each entry.
class Triggers final : public engine::Component {
 public:
  engine::ActionList action;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// An "Animal" body entering: enemy reactions.
class EnemyTrigger final : public engine::Component {
 public:
  engine::ActionList Action;

 protected:
  void OnTriggerEnter(engine::Collider& other) override;
};

// A bite in the story scene: every physics step while the wolf's jaw is inside and the attack
// button is held. The target's own cool-down turns this into one hit a second.
class HitTrigger final : public engine::Component {
 public:
  engine::ActionList action;

 protected:
  void OnTriggerStay(engine::Collider& other) override;
};

// The same bite in the open world, where the open-world manager holds the attack button.
class OpenWorldTrigger final : public engine::Component {
 public:
  engine::ActionList action;

 protected:
  void OnTriggerStay(engine::Collider& other) override;
};

// Sets the bool "Damage" of its state machine while a "Hit" body stays inside; never resets it.
class DamageTrigger final : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;

 protected:
  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace game
